#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace kiln {
class Image;
}
class Pulser;

/// One item button of the front end's closet: a padlock while locked, a
/// pulse while new, a look of its own while selected (the variants). The
/// button's click in the template sends "OnClicked", which raises _OnClicked
/// with the button. Main thread only.
///
/// Editor-set fields: `_imgPadlock`, `_pulser` (may be unset).
class ClosetButton : public kiln::Behaviour {
    KILN_COMPONENT(ClosetButton, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<ClosetButton>& type);

    kiln::Event<ClosetButton&> _OnClicked;

    bool _pIsSelected() const { return _isSelected; }
    void _pIsSelected(bool selected);
    bool _pIsLocked() const { return _isLocked; }
    void _pIsLocked(bool locked);
    bool _pIsPulsing() const { return _isPulsing; }
    void _pIsPulsing(bool pulsing);

    void OnClicked();

protected:
    void Awake() override;
    virtual void OnIsSelectedChanged() {}
    virtual void OnIsLockedChanged() {}

private:
    kiln::Ref<kiln::Image> _imgPadlock;
    kiln::Ref<Pulser> _pulser;
    bool _isSelected = false;
    bool _isLocked = false;
    bool _isPulsing = false;
};
