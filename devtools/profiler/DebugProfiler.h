#pragma once

#include "engine/core/math/Rect.h"
#include "engine/gui/GUIStyle.h"

#include "foundation/pools/ObjectPool.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

/// Measures named sections of code within one frame and shows them as an
/// indented text: a tree of sections with their durations in milliseconds
/// and optional named values. Sections nest (a begin inside a begin) and may
/// be divided into consecutive splits. All sections are made by the
/// constructor and only returned to their pool by Reset, so measuring makes
/// none. Owned by its user (the profiler component); main thread only.
///
/// Per frame:
///  1. Reset() (the section "root" is begun);
///  2. any BeginSection / SplitSection / EndSection calls and values;
///  3. FinalizeFrame() (the root is ended);
///  4. Dump() or RenderGui(); then Reset() again.
///
/// Within one frame a label begun again under the same parent is the same
/// section: its accumulated time sums the runs, its last duration and its
/// values are those of the last run. Times come from the engine's real time
/// since start-up, in double precision.
///
/// Text, depth first from the root at depth 0, each line ended by '\n':
/// two blanks per depth, the label, ":", the time in milliseconds with two
/// decimals (accumulated when IsShowAccumulated, else the last run), "ms";
/// then each integer and each float value, in name order, two blanks deeper,
/// as name ":" value; then the children in the order first begun.
class DebugProfiler final {
public:
    static constexpr std::string_view LOG_TAG = "[DebugProfiler] ";

    class Section;
    using SectionHandle = std::shared_ptr<Section>;

    /// One measured section; its children form a chain from _firstChild
    /// through _nextSibling in the order they were first begun.
    class Section final {
    public:
        void Init(std::string_view label, bool isSplit, Section* parent);
        void OnBegin();
        void OnEnd();
        void SetInt(const std::string& data, std::int32_t value) { _intData[data] = value; }
        void Increment(const std::string& data) { ++_intData[data]; }
        /// Appends `newChild` at the end of the chain, as a child of this
        /// section with no child or sibling of its own.
        void AddChild(Section& newChild);
        void _nextChild(Section& newChild) { AddChild(newChild); }
        /// The parent's full label, "/", the label (the label alone at the top).
        std::string _fullLabel() const;

        const std::string& _pLabel() const { return _label; }
        bool _pIsSplit() const { return _isSplit; }
        double _pDuration() const { return _duration; }
        double _pDurationAcc() const { return _durationAcc; }
        std::int32_t _pNumIters() const { return _numIters; }
        Section* _pParent() const { return _parent; }
        Section* _pFirstChild() const { return _firstChild; }
        Section* _pNextSibling() const { return _nextSibling; }
        const std::map<std::string, std::int32_t>& _pIntData() const { return _intData; }
        const std::map<std::string, float>& _pFloatData() const { return _floatData; }

    private:
        friend class DebugProfiler;
        std::string _label;
        bool _isSplit = false;
        double _startTime = 0.0;     // seconds of real time since start-up
        double _duration = 0.0;      // seconds, last run
        std::map<std::string, std::int32_t> _intData;
        std::map<std::string, float> _floatData;
        double _durationAcc = 0.0;   // seconds, every run since taken from the pool
        std::int32_t _numIters = 0;
        // Links between sections of the same pool, valid until the next Reset.
        Section* _parent = nullptr;
        Section* _firstChild = nullptr;
        Section* _nextSibling = nullptr;
    };

    /// A pool of `maxSections` sections (0 or less: none, so nothing is
    /// measured). The tree is empty until the first Reset.
    explicit DebugProfiler(int maxSections);

    bool IsShowAccumulated() const { return _isShowAccumulated; }
    void IsShowAccumulated(bool value) { _isShowAccumulated = value; }

    /// Every section back to the pool, then the section "root" begun.
    void Reset();
    /// Begins `label` under the current section, then, when `firstSplitLabel`
    /// is not empty, its first split. A full pool skips the begin silently.
    void BeginSection(std::string_view label, std::string_view firstSplitLabel = {});
    /// Only inside a split: ends it and begins the split `splitLabel` beside it.
    void SplitSection(std::string_view splitLabel);
    /// Ends the current section (a split together with the section holding
    /// it); with `isDumpToConsole` the ended section's text goes to the
    /// engine's log, one message per line. Nothing without a current section.
    void EndSection(bool isDumpToConsole = false);
    /// Ends the root when it is current; with another section still open logs
    /// the warning "[DebugProfiler] Finalize error" and changes nothing.
    void FinalizeFrame();
    /// On the current section, when there is one.
    void SetInt(const std::string& data, std::int32_t value);
    void Increment(const std::string& data);

    /// The whole tree's text; empty without a root.
    const std::string& Dump();
    /// Draws Dump() in a box at `rect` (GUI pixels) over a half-transparent
    /// black background, with `style` or, when null, the default style. Only
    /// inside OnGUI.
    void RenderGui(kiln::Rect rect, const kiln::GUIStyle* style);

    /// White text on the plain white background, no rich text, font size =
    /// screen height x 20 / 1000 (fraction dropped) at the first use: a later
    /// change of the screen height does not change it.
    static const kiln::GUIStyle& _pDefaultGuiStyle();

    Section* _pRootSection() const { return _rootSection; }
    Section* _pCurrSection() const { return _currSection; }

private:
    void BeginSectionInternal(std::string_view label, bool isSplit);
    void EndSectionInternal(bool isDumpToConsole);
    void AppendText(const Section& section, int depth, std::string& out) const;

    bool _isShowAccumulated = true;
    Section* _rootSection = nullptr;
    Section* _currSection = nullptr;
    PelkoEngine::ObjectPool<SectionHandle> _sectionPool;
    std::string _outputString;
};
