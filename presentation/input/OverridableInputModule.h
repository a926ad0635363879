#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/BaseInputModule.h"

namespace kiln {
class StandaloneInputModule;
}

namespace PelkoEngine {

class OverridableInput;

/// The standard touch and mouse input module with its input source replaced
/// by an OverridableInput, so every touch it processes passes through the
/// overrides. Put it on the EventSystem's object.
///
/// Awake: adds an OverridableInput to its own object (or takes the one
/// there) and makes it the input source; takes the object's
/// StandaloneInputModule (adding one when there is none) and gives it the
/// same source. The standalone module is a leaf class, so this module wraps
/// one instead of extending it: the event system runs the first enabled
/// module on its object, and either that is the standalone one (reading
/// through the overrides) or this one, which hands the frame's processing to
/// it. Either way each frame is processed once.
class OverridableInputModule final : public kiln::BaseInputModule {
    KILN_COMPONENT(PelkoEngine::OverridableInputModule, kiln::BaseInputModule);

public:
    OverridableInputModule();
    ~OverridableInputModule() override;

    void Process() override;
    bool IsPointerOverGameObject(int pointerId) const override;

    /// The wrapped module, or nullptr. A loan.
    kiln::StandaloneInputModule* _pStandaloneModule() const;

protected:
    void Awake() override;

private:
    kiln::Ref<kiln::StandaloneInputModule> _standalone;
};

}  // namespace PelkoEngine
