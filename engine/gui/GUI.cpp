/*
 * Implements immediate-mode controls: each call lays out, handles input for and draws one control,
 * then returns its new value, so the caller owns toggle states, texts and scroll positions. The
 * shared GuiContext holds the rest, such as colors, skin, keyboard focus and the container stack.
 * A control first asks Allow, then turns its rectangle into absolute coordinates, takes an id if
 * it is interactive, handles input and draws. BeginGroup and BeginScrollView push a container that
 * shifts the controls called after them, so each needs its matching End call.
 */
#include "engine/gui/GUI.h"

#include "engine/gui/detail/GuiContext.h"
#include "engine/input/Input.h"

#include <algorithm>

namespace kiln::GUI {

using detail::GuiContext;

namespace {

constexpr float kWheelStep = 40.0f;   // pixels per wheel step

GuiContext& C() { return GuiContext::Get(); }

// One scroll bar: holding the mouse on it puts the thumb's centre under the mouse.
float ScrollBar(Rect bar, bool vertical, float scroll, float visible, float content) {
    // Expects bar in absolute coordinates, as it is compared with the mouse directly. The returned
    // scroll may lie out of range; BeginScrollView clamps it.
    GuiContext& c = C();
    const int id = c.NextControlId();
    c.HandlePress(id, bar);
    const float length = vertical ? bar.height : bar.width;
    if (c.IsActive(id) && c.mouseHeld() && length > 0.0f) {
        const float along = vertical ? c.mouse().y - bar.y : c.mouse().x - bar.x;
        // Maps the mouse to a content position, then steps back half a view to center it. With
        // length 100, content 400, visible 100 and the mouse at 50, scroll is 200 - 50 = 150; the
        // thumb then starts at 37.5, is 25 long and has its center at 50.
        scroll = along / length * content - visible * 0.5f;
    }
    const GUISkin& skin = c.skin;
    c.FillRect(bar, c.Tint((vertical ? skin.verticalScrollbar : skin.horizontalScrollbar).normal.background, false));
    // The thumb takes the visible share of the bar, at most all of it. The floor of 1 on content
    // avoids a division by zero.
    const float thumbLength = length * std::min(1.0f, visible / std::max(content, 1.0f));
    const float thumbStart = length * std::clamp(scroll, 0.0f, content) / std::max(content, 1.0f);
    const Rect thumb = vertical ? Rect(bar.x, bar.y + thumbStart, bar.width, thumbLength)
                                : Rect(bar.x + thumbStart, bar.y, thumbLength, bar.height);
    c.FillRect(thumb, c.Tint((vertical ? skin.verticalScrollbarThumb : skin.horizontalScrollbarThumb).normal.background, false));
    return scroll;
}

}  // namespace

// These settings live in the shared context and apply to controls called later. The setters do not
// remember the old value, so a caller who wants it back must read it first.
bool enabled() { return C().enabled; }
void SetEnabled(bool value) { C().enabled = value; }
Color color() { return C().color; }
void SetColor(Color value) { C().color = value; }
Color backgroundColor() { return C().backgroundColor; }
void SetBackgroundColor(Color value) { C().backgroundColor = value; }
Color contentColor() { return C().contentColor; }
void SetContentColor(Color value) { C().contentColor = value; }
int depth() { return C().depth; }
void SetDepth(int value) { C().depth = value; }
GUISkin& skin() {
    // Each call sets the flag, even one that only reads. The controls below use C().skin directly
    // and so leave it alone.
    C().skinTouched = true;  // may be changed through the reference
    return C().skin;
}
void SetSkin(const GUISkin& value) {
    C().skinTouched = true;
    C().skin = value;
}
bool isInGuiPass() { return C().inPass(); }
const std::vector<DrawnText>& LastPassTexts() { return C().lastPassTexts(); }

// The short overloads only pick the style from the current skin; the Allow check is made in the
// full version.
void Label(Rect position, const GUIContent& content) { Label(position, content, C().skin.label); }
void Label(Rect position, const GUIContent& content, const GUIStyle& style) {
    if (!C().Allow("GUI::Label")) return;
    // The two flags are the hover and pressed states, which Button fills in; a label has neither.
    C().DrawStyled(C().ToAbsolute(position), content, style, false, false);
}

void Box(Rect position, const GUIContent& content) { Box(position, content, C().skin.box); }
void Box(Rect position, const GUIContent& content, const GUIStyle& style) {
    if (!C().Allow("GUI::Box")) return;
    C().DrawStyled(C().ToAbsolute(position), content, style, false, false);
}

bool Button(Rect position, const GUIContent& content) { return Button(position, content, C().skin.button); }
bool Button(Rect position, const GUIContent& content, const GUIStyle& style) {
    GuiContext& c = C();
    if (!c.Allow("GUI::Button")) return false;
    const Rect absolute = c.ToAbsolute(position);
    const int id = c.NextControlId();
    // Handled before drawing, so that the IsActive query below already sees the effect of this
    // press.
    const bool pressed = c.HandlePress(id, absolute);
    const bool over = c.enabled && c.IsMouseOver(absolute);
    // The pressed look needs the mouse to be over the button as well, so dragging off it while
    // holding removes the look.
    c.DrawStyled(absolute, content, style, over, over && c.IsActive(id) && c.mouseHeld());
    return pressed;
}

bool Toggle(Rect position, bool value, const GUIContent& content) { return Toggle(position, value, content, C().skin.toggle); }
bool Toggle(Rect position, bool value, const GUIContent& content, const GUIStyle& style) {
    GuiContext& c = C();
    if (!c.Allow("GUI::Toggle")) return value;
    const Rect absolute = c.ToAbsolute(position);
    const int id = c.NextControlId();
    // Flipped before the mark is drawn, so the new state shows in the same pass.
    if (c.HandlePress(id, absolute)) value = !value;
    const bool over = c.enabled && c.IsMouseOver(absolute);
    const float box = static_cast<float>(style.EffectiveFontSize());
    // The square is as large as the font and centered vertically: size 16 in a height of 20 starts
    // 2 pixels down. A square taller than the control starts at its top edge.
    const Rect mark(absolute.x + 2.0f, absolute.y + std::max(0.0f, (absolute.height - box) * 0.5f), box, box);
    c.FillRect(mark, c.Tint(c.skin.textField.normal.background, false));
    if (value) {
        // A quarter is left free on each side, so a box of 16 gets a filled square of 8.
        const float inset = box * 0.25f;
        c.FillRect({mark.x + inset, mark.y + inset, box - 2.0f * inset, box - 2.0f * inset},
                   c.Tint(style.normal.textColor, true));
    }
    c.DrawStyled(absolute, content, style, over, false);
    return value;
}

std::string TextField(Rect position, const std::string& text, int maxLength) {
    return TextField(position, text, maxLength, C().skin.textField);
}
std::string TextField(Rect position, const std::string& text, int maxLength, const GUIStyle& style) {
    GuiContext& c = C();
    if (!c.Allow("GUI::TextField")) return text;
    const Rect absolute = c.ToAbsolute(position);
    const int id = c.NextControlId();
    // A click inside takes the focus. A click outside gives it up only if this field had it, so
    // that one field does not clear the focus another has just taken; 0 stands for no field.
    if (c.mouseDownThisFrame() && c.enabled) c.keyboardControl = c.IsMouseOver(absolute) ? id : (c.keyboardControl == id ? 0 : c.keyboardControl);
    std::string edited = text;
    const bool focused = c.keyboardControl == id && c.enabled;
    if (focused) {
        for (char ch : Input::inputString()) {
            // Backspace removes a whole UTF-8 character: first the trailing bytes of the form
            // 10xxxxxx, then the lead byte. A two-byte letter thus loses both bytes at once.
            if (ch == '\b') {
                while (!edited.empty() && (static_cast<unsigned char>(edited.back()) & 0xC0) == 0x80) edited.pop_back();
                if (!edited.empty()) edited.pop_back();
            } else if (ch != '\n' && ch != '\r') {
                edited.push_back(ch);
            }
        }
        // A maxLength of zero or less sets no limit. An unfocused field returns its text
        // unchanged, even if longer.
        if (maxLength > 0 && edited.size() > static_cast<std::size_t>(maxLength)) edited.resize(static_cast<std::size_t>(maxLength));
    }
    c.DrawStyled(absolute, edited, style, c.enabled && c.IsMouseOver(absolute), focused);
    return edited;
}

void BeginGroup(Rect position) {
    GuiContext& c = C();
    if (!c.Allow("GUI::BeginGroup")) return;
    // Converted before the push, so that a nested group is placed relative to the one around it.
    const Rect absolute = c.ToAbsolute(position);
    c.PushContainer(GuiContext::ContainerKind::Group, absolute.position(), absolute);
}

void EndGroup() {
    // The same check as in BeginGroup, so a refused pair neither pushes nor pops.
    if (!C().Allow("GUI::EndGroup")) return;
    (void)C().PopContainer(GuiContext::ContainerKind::Group, "GUI::EndGroup");
}

Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect, bool alwaysShowHorizontal,
                        bool alwaysShowVertical) {
    GuiContext& c = C();
    if (!c.Allow("GUI::BeginScrollView")) return scrollPosition;
    const Rect absolute = c.ToAbsolute(position);
    const float barWidth = c.skin.verticalScrollbar.fixedWidth;
    const float barHeight = c.skin.horizontalScrollbar.fixedHeight;
    bool vertical = alwaysShowVertical || viewRect.height > position.height;
    const bool horizontal = alwaysShowHorizontal || viewRect.width > position.width - (vertical ? barWidth : 0.0f);
    // A horizontal bar takes height and can make a vertical one necessary. With 15-pixel bars, a
    // 120 x 90 view in a 100 x 100 area needs the horizontal bar, which leaves 85 in height, less
    // than 90, so both appear.
    vertical = vertical || (horizontal && viewRect.height > position.height - barHeight);
    const Vector2 visible{std::max(0.0f, position.width - (vertical ? barWidth : 0.0f)),
                          std::max(0.0f, position.height - (horizontal ? barHeight : 0.0f))};
    Vector2 scroll = scrollPosition;
    if (c.IsMouseOver(absolute)) {
        // A view that cannot scroll vertically takes the wheel sideways.
        if (vertical) scroll.y -= c.scrollDelta().y * kWheelStep;
        else if (horizontal) scroll.x -= c.scrollDelta().y * kWheelStep;
        // Applied even without a horizontal bar; the content then fits, and the clamp below brings
        // x back to 0.
        scroll.x += c.scrollDelta().x * kWheelStep;
    }
    // The bars come after the wheel, so a held bar overrides it, and before the push, so they do
    // not scroll with the content.
    if (vertical)
        scroll.y = ScrollBar({absolute.x + visible.x, absolute.y, barWidth, visible.y}, true, scroll.y, visible.y, viewRect.height);
    if (horizontal)
        scroll.x = ScrollBar({absolute.x, absolute.y + visible.y, visible.x, barHeight}, false, scroll.x, visible.x, viewRect.width);
    // Brings back values pushed too far by wheel or bar, or left over from larger content: a
    // height of 400 with 100 visible allows 0 to 300.
    scroll.x = std::clamp(scroll.x, 0.0f, std::max(0.0f, viewRect.width - visible.x));
    scroll.y = std::clamp(scroll.y, 0.0f, std::max(0.0f, viewRect.height - visible.y));
    // Places the content so that the point viewRect.x + scroll.x falls on the left edge of the
    // area, and likewise for y. With absolute.x 50, viewRect.x 0 and scroll.x 30 the origin is 20,
    // and content at 30 appears at 50.
    const Vector2 origin{absolute.x - viewRect.x - scroll.x, absolute.y - viewRect.y - scroll.y};
    c.PushContainer(GuiContext::ContainerKind::ScrollView, origin, {absolute.x, absolute.y, visible.x, visible.y});
    // The caller must pass this value in again on the next call, or the view will not stay
    // scrolled.
    return scroll;
}

void EndScrollView() {
    if (!C().Allow("GUI::EndScrollView")) return;
    (void)C().PopContainer(GuiContext::ContainerKind::ScrollView, "GUI::EndScrollView");
}

}  // namespace kiln::GUI
