/*
 * Runs a profiler within the life of a scene component: made on waking, begun on start, then
 * finished, drawn and begun again in each GUI pass. Measuring calls from outside are passed on
 * between those passes.
 */
#include "devtools/profiler/DebugProfilerBase.h"

#include "engine/core/FieldCodec.h"
#include "engine/platform/Screen.h"

namespace PelkoEngine {

void DebugProfilerBase::Reflect(kiln::TypeBuilder<DebugProfilerBase>& type) {
    type.Field("_maxSections", &DebugProfilerBase::_maxSections);
    type.Field("_outputRectNorm", &DebugProfilerBase::_outputRectNorm);
}

void DebugProfilerBase::Awake() { _profiler = std::make_unique<DebugProfiler>(_maxSections); }

void DebugProfilerBase::Start() {
    if (_profiler) _profiler->Reset();
}

void DebugProfilerBase::OnGUI() {
    if (!_profiler) return;
    // The root gets its time only when it is ended, so this comes before drawing; Reset empties
    // the tree and so comes after.
    _profiler->FinalizeFrame();
    const float width = static_cast<float>(kiln::Screen::width());
    const float height = static_cast<float>(kiln::Screen::height());
    // On a screen 1920 wide, an x of 0.25 and a width of 0.5 give 480 and 960.
    _outputRectScreen = kiln::Rect(_outputRectNorm.x * width, _outputRectNorm.y * height, _outputRectNorm.width * width,
                                   _outputRectNorm.height * height);
    _profiler->RenderGui(_outputRectScreen, nullptr);
    _profiler->Reset();
}

void DebugProfilerBase::BeginSection(std::string_view label, std::string_view firstSplitLabel) {
    // IsMeasuring also covers the time before Awake, when there is no profiler to call.
    if (IsMeasuring()) _profiler->BeginSection(label, firstSplitLabel);
}

void DebugProfilerBase::EndSection(bool isDumpToConsole) {
    if (IsMeasuring()) _profiler->EndSection(isDumpToConsole);
}

void DebugProfilerBase::SplitSection(std::string_view splitLabel) {
    if (IsMeasuring()) _profiler->SplitSection(splitLabel);
}

void DebugProfilerBase::SetInt(const std::string& data, std::int32_t value) {
    if (IsMeasuring()) _profiler->SetInt(data, value);
}

void DebugProfilerBase::Increment(const std::string& data) {
    if (IsMeasuring()) _profiler->Increment(data);
}

std::string DebugProfilerBase::Dump() { return _profiler ? _profiler->Dump() : std::string(); }

}  // namespace PelkoEngine
