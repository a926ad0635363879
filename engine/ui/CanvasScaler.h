#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/math/Vector2.h"

namespace kiln {

/// Chooses the scale factor of the root canvas on its object (Canvas reads
/// it whenever it lays out, so a change shows at once). Only screen-space
/// root canvases are scaled.
///
/// ConstantPixelSize: scaleFactor as set (1 by default).
/// ScaleWithScreenSize: the screen is compared with referenceResolution.
///  - MatchWidthOrHeight: 2 ^ Lerp(log2(width / refWidth), log2(height /
///    refHeight), matchWidthOrHeight), so 0 follows the width, 1 the height
///    and 0.5 the geometric mean of both ratios;
///  - Expand: the smaller of the two ratios (the reference fits on screen);
///  - Shrink: the larger of the two.
/// A reference size <= 0 on an axis counts as the screen's (ratio 1).
class CanvasScaler final : public Behaviour {
    KILN_COMPONENT(CanvasScaler, Behaviour);

public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    CanvasScaler();
    ~CanvasScaler() override;

    ScaleMode uiScaleMode() const { return _uiScaleMode; }
    void SetUiScaleMode(ScaleMode mode) { _uiScaleMode = mode; }
    /// Pixels.
    Vector2 referenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 resolution) { _referenceResolution = resolution; }
    ScreenMatchMode screenMatchMode() const { return _screenMatchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode) { _screenMatchMode = mode; }
    /// 0..1 (clamped when used).
    float matchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match) { _matchWidthOrHeight = match; }
    /// The ConstantPixelSize factor.
    float scaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float factor) { _scaleFactor = factor; }
    float referencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    void SetReferencePixelsPerUnit(float value) { _referencePixelsPerUnit = value; }

    /// The factor for a screen (or camera) of this many pixels; at least 1e-4.
    float ComputeScaleFactor(Vector2 screenSize) const;

    static void Reflect(TypeBuilder<CanvasScaler>& type);

private:
    ScaleMode _uiScaleMode = ScaleMode::ConstantPixelSize;
    Vector2 _referenceResolution{800.0f, 600.0f};
    ScreenMatchMode _screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float _matchWidthOrHeight = 0.0f;
    float _scaleFactor = 1.0f;
    float _referencePixelsPerUnit = 100.0f;
};

}  // namespace kiln
