#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "engine/gui/GUISkin.h"
#include "engine/ui/TextAnchor.h"

#include "devtools/profiler/FrameRateTracker.h"

#include <map>
#include <memory>
#include <string>

namespace kiln {
class SdfText;
class Text;
}  // namespace kiln

/// The settings of an on-screen frames-per-second readout (how often to
/// measure, how many decimals, where and how to show it) and the rate as
/// text. It has no measuring or drawing of its own: placed in a scene it only
/// hides its UI root at creation. A tracker, when one is given, supplies the
/// rate.
class DebugFPSDisplay final : public kiln::Behaviour {
    KILN_COMPONENT(DebugFPSDisplay, kiln::Behaviour);

public:
    enum class EDisplayType : int { NULL_ = 0, ONGUI = 1, UITEXT = 2, TMPRO_3D = 3, TMPRO_UI = 4 };

    static constexpr float FPS_MEASURE_PERIOD_DEFAULT = 0.5f;   // seconds
    static constexpr int FPS_DECIMAL_PLACES_DEFAULT = 0;
    static constexpr kiln::TextAnchor FPS_ONGUI_TEXT_POS_DEFAULT = kiln::TextAnchor::UpperCenter;
    static constexpr int FPS_ONGUI_FONT_SIZE_DEFAULT = 40;
    static constexpr kiln::Color FPS_ONGUI_TEXT_COLOUR_DEFAULT = kiln::Color::white();

    /// Each anchor's normalised screen position: x from the left, y from the top.
    static const std::map<kiln::TextAnchor, kiln::Vector2>& _sOnGuiTextPosNorm();

    static void Reflect(kiln::TypeBuilder<DebugFPSDisplay>& type);

    /// The tracker's rate in fixed-point with _decimalPlaces decimals (0 to
    /// 99; "60" by default); empty without a tracker.
    std::string _pCurrentFpsString() const;

    void _pFrameRateTracker(std::shared_ptr<PelkoEngine::FrameRateTracker> tracker) { _frameRateTracker = std::move(tracker); }
    void _pDecimalPlaces(int value) { _decimalPlaces = value; }
    void _pUiRoot(kiln::GameObject* root) { _uiRoot = root; }

protected:
    void Awake() override;

private:
    float _measurePeriod = FPS_MEASURE_PERIOD_DEFAULT;
    int _decimalPlaces = FPS_DECIMAL_PLACES_DEFAULT;
    EDisplayType _displayType = EDisplayType::ONGUI;
    kiln::TextAnchor _onGuiTextPos = FPS_ONGUI_TEXT_POS_DEFAULT;
    kiln::Vector2 _onGuiTextPosAdjustNorm;
    int _onGuiFontSize = FPS_ONGUI_FONT_SIZE_DEFAULT;
    kiln::Color _onGuiTextColour = FPS_ONGUI_TEXT_COLOUR_DEFAULT;
    kiln::Ref<kiln::Text> _kilnUIText;
    kiln::Ref<kiln::SdfText> _sdfText3D;
    kiln::Ref<kiln::SdfText> _sdfTextUI;
    kiln::Ref<kiln::GameObject> _uiRoot;
    std::shared_ptr<PelkoEngine::FrameRateTracker> _frameRateTracker;
    kiln::GUISkin _onGuiSkin;
};
