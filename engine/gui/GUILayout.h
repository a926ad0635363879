#pragma once

#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/gui/GUIContent.h"
#include "engine/gui/GUILayoutOption.h"
#include "engine/gui/GUIStyle.h"

#include <vector>

namespace kiln {

/// Automatic layout over GUI: elements are placed one after another in the
/// current group (vertical unless BeginHorizontal), starting in an area
/// (BeginArea) or, without one, at the screen's top-left. Same rules as GUI:
/// only inside OnGUI, GUI pixels with y down, every Begin needs its End.
///
/// Sizes: an element takes its option's Width/Height, else its style's
/// fixed size, else, across a vertical group, the group's width when the
/// style stretches (the text then wraps in it when wordWrap is on) and its
/// CalcSize otherwise; its height is CalcHeight at that width. Along a
/// horizontal group an element is CalcSize wide. Margins of the style are
/// kept around each element.
///
/// The layout is worked out in a single pass. What needs the whole group
/// (FlexibleSpace, the size of a nested group before it ends, a layout
/// scroll view's content size) uses the sizes measured in the previous
/// frame, matched by call order; so a layout that changes settles one frame
/// later.
namespace GUILayout {

GUILayoutOption Width(float width);
GUILayoutOption Height(float height);
GUILayoutOption MinWidth(float width);
GUILayoutOption MaxWidth(float width);
GUILayoutOption MinHeight(float height);
GUILayoutOption MaxHeight(float height);
GUILayoutOption ExpandWidth(bool expand);
GUILayoutOption ExpandHeight(bool expand);

using Options = std::vector<GUILayoutOption>;

/// A fixed screen region (relative to the enclosing group) holding a
/// vertical group; clips to it.
void BeginArea(Rect screenRect);
void EndArea();

void Label(const GUIContent& content, const Options& options = {});
void Label(const GUIContent& content, const GUIStyle& style, const Options& options = {});
void Box(const GUIContent& content, const Options& options = {});
void Box(const GUIContent& content, const GUIStyle& style, const Options& options = {});
bool Button(const GUIContent& content, const Options& options = {});
bool Button(const GUIContent& content, const GUIStyle& style, const Options& options = {});
bool Toggle(bool value, const GUIContent& content, const Options& options = {});

/// Empty room of `pixels` along the group.
void Space(float pixels);
/// Takes an equal share of the group's room left over by the other elements.
void FlexibleSpace();

void BeginHorizontal(const Options& options = {});
void EndHorizontal();
void BeginVertical(const Options& options = {});
void EndVertical();

/// A scroll view taking the rest of the group (or its options' size); its
/// content is a vertical group as wide as the visible part. Returns the
/// scroll position as GUI::BeginScrollView does.
Vector2 BeginScrollView(Vector2 scrollPosition, const Options& options = {});
void EndScrollView();

/// The rectangle of the last element placed in the current group (GUI
/// coordinates of the enclosing group); zero before any.
Rect GetLastRect();

}  // namespace GUILayout

}  // namespace kiln
