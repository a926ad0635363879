/*
 * Times nested sections of code as a tree and writes that tree out as indented text. A begin finds
 * or takes a section below the current one and makes it current; an end adds up its time and steps
 * back to its parent. Sections are linked by plain pointers into the pool, so a reset has to drop
 * the root and current pointers along with the sections. Reset comes before any measuring, because
 * it begins the root that later sections hang from.
 */
#include "devtools/profiler/DebugProfiler.h"

#include "engine/gui/GUI.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Time.h"

#include "foundation/math/MathHelper.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

double Now() { return kiln::Time::realtimeSinceStartupAsDouble(); }

std::string Milliseconds(double seconds) {
    char text[64];
    // 0.01234 seconds becomes "12.34"; a longer number would be cut to the buffer, not written
    // past it.
    std::snprintf(text, sizeof text, "%.2f", seconds * 1000.0);
    return text;
}

// The shortest text that reads back as the same float.
std::string FloatText(float value) {
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the range it returns.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::optional<kiln::GUIStyle>& DefaultStyleSlot() {
    static kiln::ContextSlot<std::optional<kiln::GUIStyle>> style;
    return style.Get();
}


int FontSizeFor(int screenHeight) {
    // The line runs through (0, 0) and (1000, 20): a height of 1080 gives 21.6, cut to 21. The
    // clamp keeps the value within int, since casting a float outside that range is undefined.
    const float size = MathHelper::Lerp(0.0f, 0.0f, 1000.0f, 20.0f, static_cast<float>(screenHeight));
    return static_cast<int>(std::clamp(size, 0.0f, static_cast<float>(std::numeric_limits<int>::max() / 2)));
}

}  // namespace

// ---- Section -------------------------------------------------------------

void DebugProfiler::Section::Init(std::string_view label, bool isSplit, Section* parent) {
    // A section from the pool may still hold an earlier frame's contents, so each field is set
    // anew. The accumulated time and the run count are cleared here but not in OnBegin, which is
    // what lets repeated runs add up.
    _label = label;
    _isSplit = isSplit;
    _startTime = 0.0;
    _duration = 0.0;
    _intData.clear();
    _floatData.clear();
    _durationAcc = 0.0;
    _numIters = 0;
    _parent = nullptr;
    _firstChild = nullptr;
    _nextSibling = nullptr;
    if (parent) parent->AddChild(*this);
}

void DebugProfiler::Section::OnBegin() {
    _startTime = Now();
    _duration = 0.0;
    _intData.clear();
    _floatData.clear();
}

void DebugProfiler::Section::OnEnd() {
    // Runs of 2 ms and then 3 ms leave a duration of 3 ms, an accumulated time of 5 ms and a count
    // of 2.
    _duration = Now() - _startTime;
    _durationAcc += _duration;
    ++_numIters;
}

void DebugProfiler::Section::AddChild(Section& newChild) {
    newChild._parent = this;
    newChild._firstChild = nullptr;
    newChild._nextSibling = nullptr;
    if (!_firstChild) {
        _firstChild = &newChild;
        return;
    }
    // Walks to the end to keep the order of first begin, so adding a child costs more as siblings
    // grow in number.
    Section* last = _firstChild;
    while (last->_nextSibling) last = last->_nextSibling;
    last->_nextSibling = &newChild;
}

std::string DebugProfiler::Section::_fullLabel() const {
    return _parent ? _parent->_fullLabel() + "/" + _label : _label;
}

// ---- Profiler --------------------------------------------------------------

DebugProfiler::DebugProfiler(int maxSections)
    : _sectionPool(std::max(maxSections, 0), [] { return std::make_shared<Section>(); }, nullptr) {}

void DebugProfiler::Reset() {
    _sectionPool.FreeAll();
    // Both are cleared before the begin: without a current section the new one gets no parent, and
    // without a root it becomes the root.
    _rootSection = nullptr;
    _currSection = nullptr;
    BeginSection("root");
}

void DebugProfiler::BeginSection(std::string_view label, std::string_view firstSplitLabel) {
    BeginSectionInternal(label, false);
    // The section just begun is now current, so the split becomes its child, not its sibling.
    if (!firstSplitLabel.empty()) BeginSectionInternal(firstSplitLabel, true);
}

void DebugProfiler::SplitSection(std::string_view splitLabel) {
    if (!_currSection || !_currSection->_isSplit) return;
    // Ending the split makes its parent current again, which places the next split beside it.
    EndSectionInternal(false);
    BeginSectionInternal(splitLabel, true);
}

void DebugProfiler::EndSection(bool isDumpToConsole) {
    if (!_currSection) return;
    // After this the section holding the split is current, and the call below ends it and dumps it
    // if asked.
    if (_currSection->_isSplit) EndSectionInternal(false);
    EndSectionInternal(isDumpToConsole);
}

void DebugProfiler::FinalizeFrame() {
    // Ending the root leaves no current section, so a second call for the same frame stops here.
    if (!_currSection) return;
    if (_currSection == _rootSection) {
        EndSectionInternal(false);
        return;
    }
    kiln::Debug::LogWarning(std::string(LOG_TAG) + "Finalize error");
}

void DebugProfiler::SetInt(const std::string& data, std::int32_t value) {
    if (_currSection) _currSection->SetInt(data, value);
}

void DebugProfiler::Increment(const std::string& data) {
    if (_currSection) _currSection->Increment(data);
}

const std::string& DebugProfiler::Dump() {
    // Callers get a reference to this member, so the text they hold changes with the next Dump or
    // RenderGui.
    _outputString.clear();
    if (_rootSection) AppendText(*_rootSection, 0, _outputString);
    return _outputString;
}

void DebugProfiler::RenderGui(kiln::Rect rect, const kiln::GUIStyle* style) {
    // The background colour is shared GUI state; it is put back after the box so that later
    // drawing keeps its own.
    const kiln::Color previous = kiln::GUI::backgroundColor();
    kiln::GUI::SetBackgroundColor(kiln::Color(0.0f, 0.0f, 0.0f, 0.5f));
    kiln::GUI::Box(rect, kiln::GUIContent(Dump()), style ? *style : _pDefaultGuiStyle());
    kiln::GUI::SetBackgroundColor(previous);
}

const kiln::GUIStyle& DebugProfiler::_pDefaultGuiStyle() {
    std::optional<kiln::GUIStyle>& slot = DefaultStyleSlot();
    if (!slot) {
        kiln::GUIStyle style;
        style.normal.textColor = kiln::Color::white();
        // White takes on the background colour that RenderGui sets, which gives the dark box.
        style.normal.background = kiln::Color::white();
        style.richText = false;
        style.fontSize = FontSizeFor(kiln::Screen::height());
        slot = style;
    }
    return *slot;
}

void DebugProfiler::BeginSectionInternal(std::string_view label, bool isSplit) {
    Section* section = nullptr;
    // Only direct children are searched, so the same label under another parent is a separate
    // section.
    if (_currSection)
        for (Section* child = _currSection->_firstChild; child && !section; child = child->_nextSibling)
            if (child->_label == label) section = child;
    if (!section) {
        SectionHandle taken = _sectionPool.Allocate();
        if (!taken) return;   // pool exhausted: this frame's tree is cut short
        section = taken.get();
        section->Init(label, isSplit, _currSection);
        if (!_rootSection) _rootSection = section;
    }
    section->OnBegin();
    _currSection = section;
}

// Uses _currSection without a test, so callers make sure there is one first.
void DebugProfiler::EndSectionInternal(bool isDumpToConsole) {
    Section* ended = _currSection;
    ended->OnEnd();
    if (isDumpToConsole) {
        std::string text;
        AppendText(*ended, 0, text);
        std::size_t start = 0;
        // Each line ends in '\n', so find succeeds on every round: "a\nb\n" logs "a", then "b"
        // from index 2, and stops at 4.
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            kiln::Debug::Log(text.substr(start, end - start));
            start = end + 1;
        }
    }
    _currSection = ended->_parent;
}

void DebugProfiler::AppendText(const Section& section, int depth, std::string& out) const {
    // At depth 2 the label is indented by four blanks and its values by six.
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    out += indent + section._label + ":" + Milliseconds(_isShowAccumulated ? section._durationAcc : section._duration) + "ms\n";
    for (const auto& [name, value] : section._intData) out += indent + "  " + name + ":" + std::to_string(value) + "\n";
    for (const auto& [name, value] : section._floatData) out += indent + "  " + name + ":" + FloatText(value) + "\n";
    for (const Section* child = section._firstChild; child; child = child->_nextSibling) AppendText(*child, depth + 1, out);
}
