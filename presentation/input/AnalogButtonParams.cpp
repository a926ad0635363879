/*
 * Registers the parameters' four fields for scene data and copies one set into another.
 */
#include "presentation/input/AnalogButtonParams.h"

#include "engine/core/FieldCodec.h"

namespace PelkoEngine {

// The initialiser makes the registration call during static initialisation; the constant exists to
// trigger it.
const bool AnalogButtonParams::kRecordRegistered =
    kiln::RegisterRecord<AnalogButtonParams>("PelkoEngine.AnalogButtonParams", [](auto& record) {
        record.Field("_downTime", &AnalogButtonParams::_downTime)
            .Field("_downCurve", &AnalogButtonParams::_downCurve)
            .Field("_upTime", &AnalogButtonParams::_upTime)
            .Field("_upCurve", &AnalogButtonParams::_upCurve);
    });

void AnalogButtonParams::CopyFrom(const AnalogButtonParams& src) {
    // Without this, a self-copy would hand each curve its own keys while replacing them.
    if (&src == this) return;
    _downTime = src._downTime;
    _upTime = src._upTime;
    _downCurve.SetKeys(src._downCurve.keys());
    _upCurve.SetKeys(src._upCurve.keys());
}

}  // namespace PelkoEngine
