/*
 * Turns a run of layout calls into rectangles and hands them to the GUI controls within the same
 * pass. Open groups sit on a stack in GuiContext, and the innermost one's cursor says where the
 * next element goes. Controls get their size in ElementRect, which ends in Place; a nested group
 * opens at an estimated size and is placed in its parent once it closes. Sizes that depend on
 * content still to come are read from last frame's measurements, found by a key counted up as
 * groups open, so the numbers fit only while groups open in the same order.
 */
#include "engine/gui/GUILayout.h"

#include "engine/gui/GUI.h"
#include "engine/gui/detail/GuiContext.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Debug.h"

#include <algorithm>

namespace kiln::GUILayout {

using detail::GuiContext;
using detail::GuiLayoutGroup;
using detail::GuiLayoutMemory;
using Kind = detail::GuiLayoutGroup::Kind;
using Type = GUILayoutOption::Type;

namespace {

GuiContext& C() { return GuiContext::Get(); }

// The options of one element folded together. -1 means "not given" for sizes, maxima and stretch
// flags, so 0 stays usable as a real value; minimums start at 0, which restricts nothing.
struct Sizing {
    float width = -1.0f;
    float height = -1.0f;
    float minWidth = 0.0f;
    float maxWidth = -1.0f;
    float minHeight = 0.0f;
    float maxHeight = -1.0f;
    int stretchWidth = -1;
    int stretchHeight = -1;
};

// When an option type appears twice the later one wins. Fixed sizes are raised to at least 0
// because a negative one would read as "not given" further on.
Sizing Parse(const Options& options) {
    Sizing s;
    for (const GUILayoutOption& o : options) {
        switch (o.type) {
            case Type::FixedWidth: s.width = std::max(0.0f, o.value); break;
            case Type::FixedHeight: s.height = std::max(0.0f, o.value); break;
            case Type::MinWidth: s.minWidth = o.value; break;
            case Type::MaxWidth: s.maxWidth = o.value; break;
            case Type::MinHeight: s.minHeight = o.value; break;
            case Type::MaxHeight: s.maxHeight = o.value; break;
            case Type::StretchWidth: s.stretchWidth = o.value != 0.0f; break;
            case Type::StretchHeight: s.stretchHeight = o.value != 0.0f; break;
        }
    }
    return s;
}

// A negative maximum means no upper limit. The minimum is applied last and so wins a conflict:
// value 50 with minimum 80 and maximum 60 gives 80.
float Limit(float value, float minimum, float maximum) {
    if (maximum >= 0.0f) value = std::min(value, maximum);
    return std::max(value, minimum);
}

// Creates the screen-sized root group on first use, so elements can be placed without an area.
// Doing so consumes a layout key, which matters to callers that predict the next one.
GuiLayoutGroup& Top() {
    GuiContext& c = C();
    if (c.layoutGroups.empty()) {
        GuiLayoutGroup root;
        root.kind = Kind::Root;
        root.rect = {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        root.key = ++c.layoutKeyCounter;
        c.layoutGroups.push_back(root);
    }
    return c.layoutGroups.back();
}

// Uses find so that a lookup adds no entry. The fallback is static because a reference to it is
// returned.
const GuiLayoutMemory& Remembered(int key) {
    static const GuiLayoutMemory kNone;
    const auto& last = C().lastLayout;
    const auto it = last.find(key);
    return it == last.end() ? kNone : it->second;
}

// Assigns the key and looks up what the group with that key measured last frame. A group newly
// inserted before others shifts their keys, so for one frame they read each other's sizes.
void OpenGroup(GuiLayoutGroup group) {
    GuiContext& c = C();
    group.key = ++c.layoutKeyCounter;
    const GuiLayoutMemory& memory = Remembered(group.key);
    const float room = group.horizontal ? group.rect.width : group.rect.height;
    // Splits what the fixed content left over: room 300 with 200 fixed and 2 flexible spaces gives
    // 50 each. Content larger than the room gives 0, not a negative share.
    if (memory.flexCount > 0) group.flexShare = std::max(0.0f, room - memory.fixedMain) / static_cast<float>(memory.flexCount);
    c.layoutGroups.push_back(group);
}

// Closes the innermost group when it is of `kind`; false (error logged) otherwise.
bool CloseGroup(Kind kind, const char* call, GuiLayoutGroup& outGroup) {
    GuiContext& c = C();
    // On a mismatch the stack stays as it is, so a stray End call cannot close somebody else's
    // group.
    if (c.layoutGroups.empty() || c.layoutGroups.back().kind != kind) {
        Debug::LogError(std::string("[GUI] ") + call + ": no matching Begin call; ignored");
        return false;
    }
    outGroup = c.layoutGroups.back();
    c.layoutGroups.pop_back();
    c.RememberLayout(outGroup);
    return true;
}

// Takes `size` plus margins at the group's cursor.
Rect Place(Vector2 size, const RectOffset& margin) {
    // Margins of neighbours add up and are not merged: in a vertical group with the cursor at 10,
    // an element 20 high with margins of 4 starts at 14 and leaves the cursor at 38. crossExtent
    // keeps the largest extent across the group.
    GuiLayoutGroup& g = Top();
    Rect r;
    if (g.horizontal) {
        r = {g.rect.x + g.cursor + margin.left, g.rect.y + margin.top, size.x, size.y};
        g.cursor += margin.left + size.x + margin.right;
        g.crossExtent = std::max(g.crossExtent, margin.top + size.y + margin.bottom);
    } else {
        r = {g.rect.x + margin.left, g.rect.y + g.cursor + margin.top, size.x, size.y};
        g.cursor += margin.top + size.y + margin.bottom;
        g.crossExtent = std::max(g.crossExtent, margin.left + size.x + margin.right);
    }
    C().lastLayoutRect = r;
    return r;
}

Rect ElementRect(const GUIContent& content, const GUIStyle& style, const Options& options) {
    const GuiLayoutGroup& g = Top();
    const Sizing s = Parse(options);
    // An ExpandWidth or ExpandHeight option, true or false, overrides the style's own flag.
    const bool stretchWidth = s.stretchWidth >= 0 ? s.stretchWidth == 1 : style.stretchWidth;
    const bool stretchHeight = s.stretchHeight >= 0 ? s.stretchHeight == 1 : style.stretchHeight;
    // Order of precedence: option, style's fixed size, stretch, content. Stretching works only
    // across the group, so a horizontal group ignores stretchWidth here. In a vertical group 200
    // wide, side margins of 4 leave 192.
    float width = s.width;
    if (width < 0.0f) {
        if (style.fixedWidth > 0.0f) width = style.fixedWidth;
        else if (!g.horizontal && stretchWidth) width = std::max(0.0f, g.rect.width - style.margin.horizontal());
        else width = style.CalcSize(content).x;
    }
    // The limits must be applied before the height is worked out, since CalcHeight measures the
    // text at the final width.
    width = Limit(width, s.minWidth, s.maxWidth);
    float height = s.height;
    if (height < 0.0f) {
        if (style.fixedHeight > 0.0f) height = style.fixedHeight;
        else if (g.horizontal && stretchHeight) height = std::max(0.0f, g.rect.height - style.margin.vertical());
        else height = style.CalcHeight(content, width);
    }
    height = Limit(height, s.minHeight, s.maxHeight);
    return Place({width, height}, style.margin);
}

// The rectangle a nested group or scroll view opens with, from its options,
// last frame's size (`remembered`, 0 when unknown) and the room left.
Rect NestedRect(const Sizing& s, Vector2 remembered) {
    // Along the parent the order is option, remembered size, then the room left; across it, option
    // or the parent's full extent. The parent's cursor is not moved here.
    const GuiLayoutGroup& parent = Top();
    if (parent.horizontal) {
        const float left = std::max(0.0f, parent.rect.width - parent.cursor);
        return {parent.rect.x + parent.cursor, parent.rect.y,
                s.width >= 0.0f ? s.width : remembered.x > 0.0f ? remembered.x : left,
                s.height >= 0.0f ? s.height : parent.rect.height};
    }
    const float left = std::max(0.0f, parent.rect.height - parent.cursor);
    return {parent.rect.x, parent.rect.y + parent.cursor, s.width >= 0.0f ? s.width : parent.rect.width,
            s.height >= 0.0f ? s.height : remembered.y > 0.0f ? remembered.y : left};
}

void BeginNested(bool horizontal, const Options& options, const char* call) {
    if (!C().Allow(call)) return;
    const Sizing s = Parse(options);
    // Must run before the key is predicted below. If the root were created later, inside
    // NestedRect, it would take the predicted key and the group would read the wrong memory.
    Top();   // the root, when this is the first layout call
    const GuiLayoutMemory& memory = Remembered(C().layoutKeyCounter + 1);
    GuiLayoutGroup group;
    group.rect = NestedRect(s, {memory.width, memory.height});
    group.kind = Kind::Nested;
    group.horizontal = horizontal;
    group.optionWidth = std::max(0.0f, s.width);
    group.optionHeight = std::max(0.0f, s.height);
    OpenGroup(group);
}

void EndNested(const char* call) {
    if (!C().Allow(call)) return;
    GuiLayoutGroup group;
    if (!CloseGroup(Kind::Nested, call, group)) return;
    // Uses this frame's measurement, not the estimate the group was opened with, so elements after
    // it in the parent follow its real size at once.
    const GuiLayoutMemory& measured = C().thisLayout[group.key];
    const float width = group.optionWidth > 0.0f ? group.optionWidth : measured.width;
    const float height = group.optionHeight > 0.0f ? group.optionHeight : measured.height;
    // The nested group is already off the stack, so this advances the parent's cursor.
    Place({width, height}, {});
}

}  // namespace

GUILayoutOption Width(float width) { return {Type::FixedWidth, width}; }
GUILayoutOption Height(float height) { return {Type::FixedHeight, height}; }
GUILayoutOption MinWidth(float width) { return {Type::MinWidth, width}; }
GUILayoutOption MaxWidth(float width) { return {Type::MaxWidth, width}; }
GUILayoutOption MinHeight(float height) { return {Type::MinHeight, height}; }
GUILayoutOption MaxHeight(float height) { return {Type::MaxHeight, height}; }
GUILayoutOption ExpandWidth(bool expand) { return {Type::StretchWidth, expand ? 1.0f : 0.0f}; }
GUILayoutOption ExpandHeight(bool expand) { return {Type::StretchHeight, expand ? 1.0f : 0.0f}; }

void BeginArea(Rect screenRect) {
    GuiContext& c = C();
    if (!c.Allow("GUILayout::BeginArea")) return;
    const Rect absolute = c.ToAbsolute(screenRect);
    // The container moves the origin to the area's corner, which is why the layout group below
    // starts at 0, 0. The enclosing group's cursor does not move: an area takes no room in it.
    c.PushContainer(GuiContext::ContainerKind::Area, absolute.position(), absolute);
    GuiLayoutGroup group;
    group.kind = Kind::Area;
    group.rect = {0.0f, 0.0f, screenRect.width, screenRect.height};
    OpenGroup(group);
}

void EndArea() {
    if (!C().Allow("GUILayout::EndArea")) return;
    GuiLayoutGroup group;
    // The container is popped only if the layout group was closed, which keeps the two stacks in
    // step.
    if (CloseGroup(Kind::Area, "GUILayout::EndArea", group))
        (void)C().PopContainer(GuiContext::ContainerKind::Area, "GUILayout::EndArea");
}

void Label(const GUIContent& content, const Options& options) { Label(content, C().skin.label, options); }
void Label(const GUIContent& content, const GUIStyle& style, const Options& options) {
    // Checked before ElementRect, which would otherwise create groups and move cursors outside the
    // GUI pass. The other controls do the same.
    if (!C().Allow("GUILayout::Label")) return;
    GUI::Label(ElementRect(content, style, options), content, style);
}

void Box(const GUIContent& content, const Options& options) { Box(content, C().skin.box, options); }
void Box(const GUIContent& content, const GUIStyle& style, const Options& options) {
    if (!C().Allow("GUILayout::Box")) return;
    GUI::Box(ElementRect(content, style, options), content, style);
}

bool Button(const GUIContent& content, const Options& options) { return Button(content, C().skin.button, options); }
bool Button(const GUIContent& content, const GUIStyle& style, const Options& options) {
    if (!C().Allow("GUILayout::Button")) return false;
    return GUI::Button(ElementRect(content, style, options), content, style);
}

bool Toggle(bool value, const GUIContent& content, const Options& options) {
    if (!C().Allow("GUILayout::Toggle")) return value;
    const GUIStyle& style = C().skin.toggle;
    return GUI::Toggle(ElementRect(content, style, options), value, content, style);
}

void Space(float pixels) {
    if (!C().Allow("GUILayout::Space")) return;
    // Negative values count as 0, so the cursor never moves back.
    Top().cursor += std::max(0.0f, pixels);
}

void FlexibleSpace() {
    if (!C().Allow("GUILayout::FlexibleSpace")) return;
    GuiLayoutGroup& g = Top();
    // The share comes from last frame's count. If two spaces got 50 each and a third appears, it
    // also takes 50 this frame.
    g.flexCount += 1;
    g.flexUsed += g.flexShare;
    g.cursor += g.flexShare;
}

void BeginHorizontal(const Options& options) { BeginNested(true, options, "GUILayout::BeginHorizontal"); }
void EndHorizontal() { EndNested("GUILayout::EndHorizontal"); }
void BeginVertical(const Options& options) { BeginNested(false, options, "GUILayout::BeginVertical"); }
void EndVertical() { EndNested("GUILayout::EndVertical"); }

Vector2 BeginScrollView(Vector2 scrollPosition, const Options& options) {
    GuiContext& c = C();
    if (!c.Allow("GUILayout::BeginScrollView")) return scrollPosition;
    const Sizing s = Parse(options);
    const Rect view = NestedRect(s, {});
    // Takes the view's room in the parent now, while the parent is still the innermost group;
    // EndScrollView therefore places nothing.
    Place(view.size(), {});
    // Empty the first time the view is shown, so its content then counts as 0 by 0.
    const GuiLayoutMemory& content = Remembered(c.layoutKeyCounter + 1);
    const Vector2 scroll = GUI::BeginScrollView(view, scrollPosition, {0.0f, 0.0f, content.width, content.height});
    const bool hasVerticalBar = content.height > view.height;
    GuiLayoutGroup group;
    group.kind = Kind::Scroll;
    // Leaves room for the vertical bar: a view 200 wide and 300 high over content 500 high, with a
    // 15-pixel bar, gives a group 185 wide and 500 high.
    group.rect = {0.0f, 0.0f, std::max(0.0f, view.width - (hasVerticalBar ? c.skin.verticalScrollbar.fixedWidth : 0.0f)),
                  std::max(view.height, content.height)};
    OpenGroup(group);
    return scroll;
}

void EndScrollView() {
    if (!C().Allow("GUILayout::EndScrollView")) return;
    GuiLayoutGroup group;
    if (CloseGroup(Kind::Scroll, "GUILayout::EndScrollView", group)) GUI::EndScrollView();
}

// One value shared by all groups and overwritten by each Place, including the one that ends a
// nested group. Space and FlexibleSpace leave it alone.
Rect GetLastRect() { return C().lastLayoutRect; }

}  // namespace kiln::GUILayout
