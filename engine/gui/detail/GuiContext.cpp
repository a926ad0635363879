/*
 * Runs one GUI pass per call of RunPass: BeginPass resets the pass state and reads the mouse, the
 * OnGUI broadcast queues draw commands, and EndPass publishes the texts and draws the queue.
 * During OnGUI, Dear ImGui serves only for font setup and text measuring; DrawFrame opens a frame
 * afterwards and replays the commands by depth. Containers turn local rectangles into absolute
 * ones and narrow the clip that drawing and mouse tests share. The ImGui context, fonts and
 * renderer live in one shared host that outlasts a Reset.
 */
#include "engine/gui/detail/GuiContext.h"

#include "engine/core/detail/ObjectStore.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/Window.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Font.h"
#include "engine/runtime/EngineContext.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <fstream>

namespace kiln::detail {

namespace {

// Glyphs are baked once at this size and scaled to every font size.
constexpr float kBakeSize = 32.0f;


// Rectangles that don't meet give a zero-size result instead of a negative one: spans 0..10 and
// 20..30 give 20..20.
Rect Intersect(Rect a, Rect b) {
    const float x0 = std::max(a.xMin(), b.xMin());
    const float y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax());
    const float y1 = std::min(a.yMax(), b.yMax());
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

Rect ScreenRect() {
    return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

unsigned ToImColour(Color c) {
    auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    return ImGui::ColorConvertFloat4ToU32(ImVec4(clamp(c.r), clamp(c.g), clamp(c.b), clamp(c.a)));
}

bool IsReadable(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return file.good();
}

ImFont* AddFont(const char* path) {
    ImGuiIO& io = ImGui::GetIO();
    if (IsReadable(path)) return io.Fonts->AddFontFromFileTTF(path, kBakeSize);
    Debug::LogError(std::string("[GUI] font file ") + path + " cannot be read; using the built-in font");
    ImFontConfig config;
    config.SizePixels = kBakeSize;
    return io.Fonts->AddFontDefault(&config);
}

// Searches from the last slash on, so a folder name doesn't count: "Mono/Sans.ttf" is not
// monospaced.
bool HasMonoName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return path.find("Mono", slash == std::string::npos ? 0 : slash) != std::string::npos;
}

// Steps over the lead byte and the continuation bytes (10xxxxxx) after it, so a character isn't
// cut in half: for C3 A9 it moves two bytes. Needs p < end.
const char* SkipUtf8Char(const char* p, const char* end) {
    ++p;
    while (p < end && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
    return p;
}

}  // namespace

GuiContext::ImGuiHost& GuiContext::Host() {
    static auto* host = new ImGuiHost();   // never destroyed: ImGui may outlive statics
    return *host;
}

GuiContext::GuiContext() { Reset(); }

GuiContext& GuiContext::Get() {
    static ContextSlot<GuiContext> context([]() -> GuiContext* { return new GuiContext(); });
    return context.Get();
}

// The host's fonts and ImGui context stay; the renderer is only marked stale, and EnsureRenderer
// rebuilds it at the next draw. Clearing _reported lets a misused call be logged once more.
void GuiContext::Reset() {
    if (_host.rendererReady) _host.rendererStale = true;   // a new world may come with a new window
    enabled = true;
    color = backgroundColor = contentColor = Color::white();
    depth = 0;
    skin = GUISkin::Default();
    skinTouched = false;
    layoutGroups.clear();
    lastLayout.clear();
    thisLayout.clear();
    layoutKeyCounter = 0;
    lastLayoutRect = {};
    keyboardControl = 0;
    _inPass = false;
    _reported.clear();
    _containers.assign(1, Container{ContainerKind::Root, {}, ScreenRect()});
    _commands.clear();
    _texts.clear();
    _lastTexts.clear();
    _controlCounter = 0;
    _activeControl = 0;
    _mouseDown = _mouseUp = _mouseHeld = false;
}

void GuiContext::EnsureImGui() {
    if (_host.imguiReady) return;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    _host.sans = AddFont(GUISkin::kDefaultFontPath);
    _host.mono = AddFont(GUISkin::kMonospaceFontPath);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Measuring needs the built atlas even when no renderer asks for it; the pixels themselves are
    // not used here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);   // builds the atlas
    _host.imguiReady = true;
}

bool GuiContext::Allow(const char* call) {
    if (_inPass) return true;
    if (_reported.insert(call).second)
        Debug::LogError(std::string("[GUI] ") + call + ": only allowed inside OnGUI; ignored");
    return false;
}

// ---- the pass ----

void GuiContext::RunPass() {
    BeginPass();
    _inPass = true;
    ObjectStore::Get().Broadcast(Hook::OnGUI);
    _inPass = false;
    EndPass();
}

void GuiContext::BeginPass() {
    if (_host.frameOpen) ImGui::EndFrame();   // a previous pass stopped half-way
    _host.frameOpen = false;
    // Noted at the start of a pass, even one that draws nothing: a reopened window's GL context
    // could get the old address, and EnsureRenderer's pointer comparison alone would miss the
    // change.
    if (!Window::isOpen() && _host.rendererReady) _host.rendererStale = true;

    enabled = true;
    color = backgroundColor = contentColor = Color::white();
    depth = 0;
    if (skinTouched) {   // the default skin is dear to build: only when it may have changed
        skin = GUISkin::Default();
        skinTouched = false;
    }
    _containers.assign(1, Container{ContainerKind::Root, {}, ScreenRect()});
    _commands.clear();
    _texts.clear();
    // Ids restart with the pass, so a control keeps its id only while the number of ids taken
    // before it stays the same; a press held across passes relies on that.
    _controlCounter = 0;
    layoutGroups.clear();
    // The last pass's measurements become readable in lastLayout, while keys restart from 0 so
    // that a group opened in the same order finds its own entry.
    lastLayout.swap(thisLayout);
    thisLayout.clear();
    layoutKeyCounter = 0;
    lastLayoutRect = {};
    ReadInput();
}

void GuiContext::EnsureRenderer() {
    void* glContext = SDL_GL_GetCurrentContext();
    if (_host.rendererReady && !_host.rendererStale && glContext == _host.rendererContext) return;
    if (_host.rendererReady) {
        // The window may have been opened again: the old context and its
        // objects are then gone, and deleting their names here could hit the
        // new context's objects. Free only the backend's plain record (no
        // GL calls) and start afresh.
        ImGuiIO& io = ImGui::GetIO();
        IM_FREE(io.BackendRendererUserData);
        // ImGui_ImplOpenGL3_Init asserts that this is null, so it must be cleared before the Init
        // below.
        io.BackendRendererUserData = nullptr;
        io.BackendRendererName = nullptr;
        io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
        io.Fonts->SetTexID(nullptr);
    }
    _host.rendererReady = glContext && ImGui_ImplOpenGL3_Init("#version 330");
    _host.rendererContext = glContext;
    _host.rendererStale = false;
}

void GuiContext::ReadInput() {
    const Vector3 position = Input::mousePosition();
    _mouse = {position.x, static_cast<float>(Screen::height()) - position.y};   // y down
    _mouseDown = Input::GetMouseButtonDown(0);
    _mouseUp = Input::GetMouseButtonUp(0);
    _mouseHeld = Input::GetMouseButton(0);
    _wheel = Input::mouseScrollDelta();
    // A press that is no longer held yet came without a release gets one here, so HandlePress can
    // complete it in this pass.
    if (_mouseDown && !_mouseHeld && !_mouseUp) _mouseUp = true;
}

void GuiContext::RememberLayout(const GuiLayoutGroup& group) {
    GuiLayoutMemory& memory = thisLayout[group.key];
    // Flexible space is taken out so it doesn't feed back into the next frame's sizes: cursor 300
    // with 100 of flex leaves 200.
    memory.fixedMain = group.cursor - group.flexUsed;
    memory.flexCount = group.flexCount;
    memory.width = group.horizontal ? group.cursor : group.crossExtent;
    memory.height = group.horizontal ? group.crossExtent : group.cursor;
}

void GuiContext::EndPass() {
    // The screen's own layout group opens by itself and never needs an End.
    if (layoutGroups.size() == 1 && layoutGroups.back().kind == GuiLayoutGroup::Kind::Root) {
        RememberLayout(layoutGroups.back());
        layoutGroups.clear();
    }
    if (_containers.size() > 1 || !layoutGroups.empty())
        Debug::LogError("[GUI] OnGUI ended with groups, areas or scroll views still open; closed");
    _containers.resize(1);
    layoutGroups.clear();
    // Cleared after OnGUI, since HandlePress needs the id during the release pass. The !_mouseHeld
    // test also frees a press whose release was not seen.
    if (_mouseUp || !_mouseHeld) _activeControl = 0;
    _lastTexts.swap(_texts);
    _texts.clear();
    if (Window::isOpen() && !_commands.empty()) DrawFrame();
    _commands.clear();
}

// One Dear ImGui frame holding what the pass drew, rendered into the window.
void GuiContext::DrawFrame() {
    EnsureImGui();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // ImGui::NewFrame asserts on a delta of 0 after its first frame, so the value is kept at
    // 0.0001 s or more.
    io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);
    EnsureRenderer();
    if (Window::width() > 0 && Window::drawableWidth() > 0)
        io.DisplayFramebufferScale = ImVec2(static_cast<float>(Window::drawableWidth()) / Window::width(),
                                            static_cast<float>(Window::drawableHeight()) / Window::height());
    if (_host.rendererReady) ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    _host.frameOpen = true;
    FlushDrawing();
    ImGui::Render();
    _host.frameOpen = false;
    if (_host.rendererReady) ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// The sort is stable so commands of equal depth keep their call order: depths 1, 0, 1 draw as
// first, third, second.
void GuiContext::FlushDrawing() {
    // Higher depth first, so a lower depth ends up on top.
    std::stable_sort(_commands.begin(), _commands.end(),
                     [](const DrawCommand& a, const DrawCommand& b) { return a.depth > b.depth; });
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    for (const DrawCommand& c : _commands) {
        list->PushClipRect(ImVec2(c.clip.xMin(), c.clip.yMin()), ImVec2(c.clip.xMax(), c.clip.yMax()), true);
        if (c.isText)
            list->AddText(c.font, c.size, ImVec2(c.rect.x, c.rect.y), c.colour, c.text.data(), c.text.data() + c.text.size());
        else
            list->AddRectFilled(ImVec2(c.rect.xMin(), c.rect.yMin()), ImVec2(c.rect.xMax(), c.rect.yMax()), c.colour);
        list->PopClipRect();
    }
    _commands.clear();
}

// ---- containers ----

Rect GuiContext::ToAbsolute(Rect local) const {
    // Only the innermost origin is added, so PushContainer must be given an absolute one: origin
    // (100, 50) turns local (10, 10) into (110, 60).
    const Vector2 origin = _containers.back().origin;
    return {local.x + origin.x, local.y + origin.y, local.width, local.height};
}

// Intersecting with the current clip keeps a nested container from showing anything outside its
// parents.
void GuiContext::PushContainer(ContainerKind kind, Vector2 origin, Rect clip) {
    _containers.push_back(Container{kind, origin, Intersect(currentClip(), clip)});
}

bool GuiContext::PopContainer(ContainerKind kind, const char* call) {
    // The root container is not popped here, as currentClip and ToAbsolute read back() without a
    // check. On a mismatch the stack is left as it was.
    if (_containers.size() < 2 || _containers.back().kind != kind) {
        Debug::LogError(std::string("[GUI] ") + call + ": no matching Begin call; ignored");
        return false;
    }
    _containers.pop_back();
    return true;
}

// ---- presses ----

bool GuiContext::IsMouseOver(Rect absolute) const {
    return absolute.Contains(_mouse) && currentClip().Contains(_mouse);
}

// A press belongs to the first control that claims it, until the release: pressed on A and
// released on B, neither returns true. Id 0 stands for no owner; NextControlId starts at 1. A
// disabled control neither claims nor completes a press.
bool GuiContext::HandlePress(int id, Rect absolute) {
    if (!enabled) return false;
    const bool over = IsMouseOver(absolute);
    if (_mouseDown && over && _activeControl == 0) _activeControl = id;
    return _mouseUp && _activeControl == id && over;
}

// ---- drawing ----

Color GuiContext::Tint(Color colour, bool text) const {
    Color c = colour * color * (text ? contentColor : backgroundColor);
    if (!enabled) c.a *= 0.5f;
    return c;
}

void GuiContext::FillRect(Rect absolute, Color colour) {
    if (colour.a <= 0.0f || absolute.width <= 0.0f || absolute.height <= 0.0f) return;
    DrawCommand command;
    command.depth = depth;
    command.clip = currentClip();
    command.rect = absolute;
    command.colour = ToImColour(colour);
    _commands.push_back(std::move(command));
}

void GuiContext::DrawText(Rect absolute, std::string_view text, const GUIStyle& style, Color colour) {
    if (text.empty() || colour.a <= 0.0f) return;
    const std::string shown = style.richText ? StripRichText(text) : std::string(text);
    ImFont* font = ResolveFont(style);
    const float size = static_cast<float>(style.EffectiveFontSize());
    const Rect inner(absolute.x + style.padding.left, absolute.y + style.padding.top,
                     absolute.width - style.padding.horizontal(), absolute.height - style.padding.vertical());
    const std::vector<GuiTextLine> lines = LayoutLines(font, size, shown, style.wordWrap ? inner.width : 0.0f);
    const float across = HorizontalFraction(style.alignment);
    const float down = VerticalFraction(style.alignment);
    // The room left over is shared out by the alignment fraction: height 50, two lines of 20 and a
    // fraction of 0.5 start 5 down. Text taller than the room can give a negative offset.
    float y = inner.y + (inner.height - size * static_cast<float>(lines.size())) * down;
    for (const GuiTextLine& line : lines) {
        if (!line.text.empty()) {
            DrawCommand command;
            command.depth = depth;
            command.clip = currentClip();
            command.isText = true;
            command.rect = {inner.x + (inner.width - line.width) * across, y, line.width, size};
            command.colour = ToImColour(colour);
            command.font = font;
            command.size = size;
            // The line is a view into the local string shown, while the command lives until the
            // flush, so it takes a copy.
            command.text = std::string(line.text);
            _commands.push_back(std::move(command));
        }
        y += size;
    }
}

void GuiContext::DrawStyled(Rect absolute, const GUIContent& content, const GUIStyle& style, bool hover, bool active) {
    const GUIStyleState& state = active ? style.active : hover ? style.hover : style.normal;
    FillRect(absolute, Tint(state.background, false));
    // Records the raw text, tags included, even when the colour makes it invisible.
    if (!content.text.empty()) _texts.push_back({absolute, content.text});
    DrawText(absolute, content.text, style, Tint(state.textColor, true));
}

// ---- measuring ----

ImFont* GuiContext::ResolveFont(const GUIStyle& style) {
    EnsureImGui();
    const Font* font = style.font.Get();
    if (!font) font = skin.font.Get();
    return font && HasMonoName(font->path()) ? _host.mono : _host.sans;
}

// The returned lines are views into text, which must outlive them. Empty text gives one empty line
// and "a\n" gives two; a wrapWidth of 0 or less breaks only at newlines.
std::vector<GuiTextLine> GuiContext::LayoutLines(ImFont* font, float size, std::string_view text, float wrapWidth) {
    std::vector<GuiTextLine> lines;
    // Trailing spaces and the '\r' of a CRLF are dropped before measuring, so they don't shift
    // centred or right-aligned text.
    auto add = [&](const char* begin, const char* end) {
        while (end > begin && (end[-1] == ' ' || end[-1] == '\r')) --end;
        lines.push_back({std::string_view(begin, static_cast<std::size_t>(end - begin)),
                         font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end).x});
    };
    const char* p = text.data();
    const char* end = p + text.size();
    while (true) {
        const char* lineEnd = std::find(p, end, '\n');
        if (wrapWidth <= 0.0f || p == lineEnd) {
            add(p, lineEnd);
        } else {
            // The wrap call takes a scale rather than a size: 16 pixels on the 32 pixel bake is
            // 0.5.
            const float scale = size / font->FontSize;
            while (p < lineEnd) {
                const char* wrap = font->CalcWordWrapPositionA(scale, p, lineEnd, wrapWidth);
                // Forces progress; with wrap equal to p the loop would not end.
                if (wrap <= p) wrap = SkipUtf8Char(p, lineEnd);   // one glyph wider than the room
                add(p, wrap);
                p = wrap;
                while (p < lineEnd && (*p == ' ' || *p == '\t')) ++p;
            }
        }
        if (lineEnd == end) break;
        p = lineEnd + 1;
    }
    return lines;
}

std::string GuiContext::StripRichText(std::string_view text) {
    static constexpr const char* kTags[] = {"b>", "/b>", "i>", "/i>", "/color>", "/size>"};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const std::string_view rest = text.substr(i + 1);
            std::size_t skip = 0;
            for (const char* tag : kTags)
                if (rest.starts_with(tag)) skip = std::strlen(tag);
            // These tags carry a value, so they run to the next '>'; without one the text is kept
            // as typed.
            if (!skip && (rest.starts_with("color=") || rest.starts_with("size="))) {
                const std::size_t close = rest.find('>');
                if (close != std::string_view::npos) skip = close + 1;
            }
            if (skip) {
                // skip counts the characters after '<', so i lands on '>' and the loop's ++i
                // passes it: in "<b>x" i goes 0, 2, 3.
                i += skip;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

}  // namespace kiln::detail
