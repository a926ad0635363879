#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/gui/GUI.h"
#include "engine/gui/GUISkin.h"
#include "engine/gui/GUIStyle.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;

namespace kiln::detail {

struct GuiTextLine {
    std::string_view text;
    float width = 0.0f;
};

/// A layout group of GUILayout, in the coordinates of the container it was
/// opened in.
struct GuiLayoutGroup {
    enum class Kind { Root, Area, Nested, Scroll };
    Kind kind = Kind::Root;
    bool horizontal = false;
    Rect rect;
    float cursor = 0.0f;        // along the axis, from rect's start
    float crossExtent = 0.0f;   // widest element across the axis
    float flexShare = 0.0f;     // pixels one FlexibleSpace takes this frame
    float flexUsed = 0.0f;
    int flexCount = 0;
    int key = 0;                // call-order number, matches last frame's memory
    float optionWidth = 0.0f;   // Width/Height options of a nested group; 0: none
    float optionHeight = 0.0f;
};

/// What a layout group measured, kept for the next frame.
struct GuiLayoutMemory {
    float fixedMain = 0.0f;   // room used along the axis without flexible space
    int flexCount = 0;
    float width = 0.0f;       // size of what the group held
    float height = 0.0f;
};

/// The GUI's whole state: Dear ImGui context and fonts, the per-pass state of
/// GUI and GUILayout, the press tracking and the draw list. One per process;
/// test worlds reset it through the engine's static resets.
class GuiContext {
public:
    static GuiContext& Get();

    /// The GUI phase: reset the per-pass state, OnGUI on every behaviour,
    /// draw. Dear ImGui's frame is opened only to draw something into an open
    /// window: a headless pass, or one in which nothing drew, costs no frame.
    void RunPass();
    bool inPass() const { return _inPass; }
    /// True inside the pass; otherwise logs one error per call name and false.
    bool Allow(const char* call);

    // Measuring (any time).
    ImFont* ResolveFont(const GUIStyle& style);
    std::vector<GuiTextLine> LayoutLines(ImFont* font, float size, std::string_view text, float wrapWidth);
    static std::string StripRichText(std::string_view text);

    // Containers (groups, areas, scroll views); clip rectangles are absolute.
    enum class ContainerKind { Root, Group, Area, ScrollView };
    Rect ToAbsolute(Rect local) const;
    void PushContainer(ContainerKind kind, Vector2 origin, Rect clip);
    /// False (error logged) when the innermost container is not of `kind`.
    bool PopContainer(ContainerKind kind, const char* call);
    Rect currentClip() const { return _containers.back().clip; }

    // Presses.
    int NextControlId() { return ++_controlCounter; }
    bool IsMouseOver(Rect absolute) const;
    /// Press tracking of one control: true in the frame a press of it is released inside it.
    bool HandlePress(int id, Rect absolute);
    bool IsActive(int id) const { return _activeControl == id; }
    Vector2 mouse() const { return _mouse; }
    bool mouseHeld() const { return _mouseHeld; }
    bool mouseDownThisFrame() const { return _mouseDown; }
    Vector2 scrollDelta() const { return _wheel; }
    int keyboardControl = 0;

    // Drawing (absolute rectangles).
    void DrawStyled(Rect absolute, const GUIContent& content, const GUIStyle& style, bool hover, bool active);
    void FillRect(Rect absolute, Color colour);
    void DrawText(Rect absolute, std::string_view text, const GUIStyle& style, Color colour);
    Color Tint(Color colour, bool text) const;
    const std::vector<GUI::DrawnText>& lastPassTexts() const { return _lastTexts; }

    // State of GUI (reset at each pass start).
    bool enabled = true;
    Color color = Color::white();
    Color backgroundColor = Color::white();
    Color contentColor = Color::white();
    int depth = 0;
    GUISkin skin;
    bool skinTouched = true;  // handed out for change since the last reset to the default

    // State of GUILayout.
    std::vector<GuiLayoutGroup> layoutGroups;
    int layoutKeyCounter = 0;
    std::map<int, GuiLayoutMemory> lastLayout;
    std::map<int, GuiLayoutMemory> thisLayout;
    Rect lastLayoutRect;
    /// Keeps what a closing group measured for the next frame.
    void RememberLayout(const GuiLayoutGroup& group);

    /// Everything back to its first state (fonts kept).
    void Reset();

private:
    struct Container {
        ContainerKind kind;
        Vector2 origin;
        Rect clip;
    };
    struct DrawCommand {
        int depth = 0;
        Rect clip;
        bool isText = false;
        Rect rect;        // fill: the rectangle; text: its position
        unsigned colour = 0;
        ImFont* font = nullptr;
        float size = 0.0f;
        std::string text;
    };

    GuiContext();
    void EnsureImGui();
    void BeginPass();
    void EndPass();
    void DrawFrame();
    void EnsureRenderer();
    void ReadInput();
    void FlushDrawing();

    // Dear ImGui's own context, its fonts and its GL renderer belong to the
    // process (and its window), not to one engine context.
    struct ImGuiHost {
        bool imguiReady = false;
        bool rendererReady = false;
        void* rendererContext = nullptr;   // the GL context the renderer was made in
        bool rendererStale = false;        // the window was closed or the world changed since
        bool frameOpen = false;
        ImFont* sans = nullptr;
        ImFont* mono = nullptr;
    };
    static ImGuiHost& Host();
    ImGuiHost& _host = Host();
    bool _inPass = false;
    std::set<std::string> _reported;
    std::vector<Container> _containers{Container{ContainerKind::Root, {}, {}}};
    std::vector<DrawCommand> _commands;
    std::vector<GUI::DrawnText> _texts;
    std::vector<GUI::DrawnText> _lastTexts;
    int _controlCounter = 0;
    int _activeControl = 0;
    Vector2 _mouse;
    bool _mouseDown = false;
    bool _mouseUp = false;
    bool _mouseHeld = false;
    Vector2 _wheel;
};

}  // namespace kiln::detail
