#pragma once

#include "engine/core/Ref.h"

#include "game/screens/ScreenBaseProject.h"

#include <cstdint>

namespace kiln {
class Animation;
class Text;
}  // namespace kiln

/// The counter overlay of the elimination scene: "n/remaining", counting down
/// by one with each character sprung off its podium. Main thread only.
///
/// Editor-set fields: `_txtEntrants`, `_animScreenIntro`, `_animPulseEntrants`.
class ScreenElimination final : public ScreenBaseProject {
    KILN_COMPONENT(ScreenElimination, ScreenBaseProject);

public:
    static void Reflect(kiln::TypeBuilder<ScreenElimination>& type);

    /// The overlay; nullptr when none lives. A loan.
    static ScreenElimination* _pInstance();

    int _pNumEntrants() const { return _numEntrants; }
    void _pNumEntrants(int value);
    void ReduceNumEntrants();

protected:
    void Awake() override;
    void OnRegisterScreen() override;
    void OnShowScreen() override;

private:
    kiln::Ref<kiln::Text> _txtEntrants;
    kiln::Ref<kiln::Animation> _animScreenIntro;
    kiln::Ref<kiln::Animation> _animPulseEntrants;
    std::int32_t _numEntrants = 0;
};
