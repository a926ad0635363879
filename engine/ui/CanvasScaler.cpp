/*
 * Turns a pixel size into a canvas scale factor, either a fixed number or one derived from how the
 * screen compares with a reference resolution, and registers the enums that select the method.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/FieldCodec.h"
#include "engine/ui/detail/UiRegistration.h"

#include <cmath>

namespace kiln {

namespace {
constexpr float kMinScale = 1e-4f;

// Zero, negative or NaN on either side gives 1, so log2 is never fed zero or a negative ratio.
float Ratio(float screen, float reference) { return reference > 0.0f && screen > 0.0f ? screen / reference : 1.0f; }
}  // namespace

CanvasScaler::CanvasScaler() = default;
CanvasScaler::~CanvasScaler() = default;

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& type) {
    type.Field("uiScaleMode", &CanvasScaler::_uiScaleMode)
        .Field("referenceResolution", &CanvasScaler::_referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::_screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::_matchWidthOrHeight)
        .Field("scaleFactor", &CanvasScaler::_scaleFactor)
        .Field("referencePixelsPerUnit", &CanvasScaler::_referencePixelsPerUnit);
}

float CanvasScaler::ComputeScaleFactor(Vector2 screenSize) const {
    float factor = _scaleFactor;
    if (_uiScaleMode == ScaleMode::ScaleWithScreenSize) {
        const float width = Ratio(screenSize.x, _referenceResolution.x);
        const float height = Ratio(screenSize.y, _referenceResolution.y);
        switch (_screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                // In log space, so that 0.5 weighs a doubling and a halving alike.
                const float logScale = Mathf::Lerp(std::log2(width), std::log2(height), Mathf::Clamp01(_matchWidthOrHeight));
                // A 1600x600 screen against 800x600 has ratios 2 and 1; a match of 0.5 blends
                // their logs 1 and 0 into 0.5, giving about 1.41. Expand would pick 1 and Shrink
                // 2.
                factor = std::exp2(logScale);
                break;
            }
            case ScreenMatchMode::Expand: factor = Mathf::Min(width, height); break;
            case ScreenMatchMode::Shrink: factor = Mathf::Max(width, height); break;
        }
    }
    // Also covers the constant factor, which SetScaleFactor stores unchecked: 0, -2, NaN and
    // infinity all come out as 1e-4, so dividing a size by the result never divides by zero.
    return std::isfinite(factor) && factor > kMinScale ? factor : kMinScale;
}

void detail::RegisterCanvasScaler() {
    RegisterEnum<CanvasScaler::ScaleMode>("CanvasScaler.ScaleMode", {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    RegisterEnum<CanvasScaler::ScreenMatchMode>("CanvasScaler.ScreenMatchMode",
                                                {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
}

}  // namespace kiln
