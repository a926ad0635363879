#pragma once

#include "game/character/ICharacterSpine.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

#include "game/physics/Sprine.h"

#include <memory>
#include <vector>

namespace kiln {
class Transform;
}

class Character;

/// The swaying body of one model variant: it owns a spring chain whose node 0
/// hangs from the first spine bone (which the animation keeps driving) and
/// whose other nodes pose the spine bones above it, so the body lags,
/// overshoots and settles behind its hips.
///
/// Each physics step (the engine's fixed step):
///  1. a pending ResetSpine(false) re-lays the chain straight up from the
///     first bone; otherwise node 0 is pinned to that bone's world position
///     and takes the velocity of the character's torso body;
///  2. velocity damping (_velocityDampingCoeff x s^3) and gravity act once;
///  3. the chain runs its own fixed sub-steps of _timeStep seconds from an
///     accumulator; before each one node 0 is carried on at its velocity (the
///     chain never moves a kinematic node, and a root left behind would jump
///     a whole step's travel at the next pinning) and, while standing is
///     enabled, a stand-up spring (_standUpSpringCoeff x s^3) turns section 0
///     towards world up.
/// After all frame updates, spine bone i (i >= 1) is put at node i and turned
/// so that its up axis runs along section i - 1; bone 0 is never written.
///
/// s is the y of the component's local scale, read each frame; lengths and
/// radii of the chain follow s, coefficients s^3 (masses stay).
///
/// Template data (one error naming the object and field, and the component
/// then does the safe part of its work): parameters that give no chain node,
/// no spine bone (nothing is posed), more spine bones than nodes (the extra
/// bones stay with the animation), a _timeStep of 0 or less (the chain is not
/// stepped). A chain whose nodes stop being finite numbers (a torso thrown at
/// an absurd speed) is re-laid at once instead of posing the bones at NaN.
/// Disabled, it does nothing: the chain stands still and the bones keep
/// their animated poses. The same while no render phase draws or records
/// (FrameRenderer::rendersAnything): nothing but drawing reads the body, so a
/// headless run nobody looks at skips it; once something draws again the
/// chain is re-laid from the first bone before it poses them. Main thread only.
class PenguinPhysics final : public kiln::Behaviour, public ICharacterSpine {
    KILN_COMPONENT(PenguinPhysics, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[PenguinPhysics] ";

    /// The chain's total mass (its parameter copy's _mass); 0 without a chain.
    float _pMass() const;
    /// Node 0 (the bone the chain hangs from); zero without a chain.
    kiln::Vector3 _pPosition() const { return GetRootPosition(); }
    /// Moves this object to `position` and lays the chain straight up from it.
    void _pPosition(kiln::Vector3 position) { SetPosition(position); }
    kiln::Quaternion _pRotation() const;
    void _pRotation(kiln::Quaternion rotation);
    kiln::Vector3 _pVelocity() const { return GetRootVelocity(); }
    void _pVelocity(kiln::Vector3 velocity) { SetRootVelocity(velocity); }
    bool _pIsStandingEnabled() const { return _isStandingConstraintEnabled; }
    void _pIsStandingEnabled(bool enabled) { _isStandingConstraintEnabled = enabled; }
    float _pVelocityDampingCoeff() const { return _velocityDampingCoeff * _scaleCu; }
    float _pStandUpSpringCoeff() const { return _standUpSpringCoeff * _scaleCu; }
    float _pStandUpDampingCoeff() const { return _standUpDampingCoeffScale * _standUpSpringCoeff * _scaleCu; }
    float _pScale() const { return _scale; }
    /// The owned chain; nullptr before creation or when the parameters gave none.
    const PelkoEngine::Physics::Sprine* _pSpine() const { return _spine.get(); }

    kiln::Vector3 GetRootPosition() const;
    kiln::Vector3 GetRootVelocity() const;
    void SetPosition(kiln::Vector3 position);
    void SetRootPosition(kiln::Vector3 position);
    void SetRootVelocity(kiln::Vector3 velocity);

    /// now: re-lay the chain straight up from the first spine bone at once,
    /// every velocity zero (the time accumulator is kept). Otherwise the next
    /// physics step does it in place of pinning node 0; several requests
    /// before one step give one re-lay.
    void ResetSpine(bool now) override;

    /// Pushes overlapping nodes of the two chains apart (bounds refreshed
    /// first); true when any touched. outImpulse: the total impulse given to
    /// this chain. False and zero without two chains.
    bool CollideWith(PenguinPhysics& other, kiln::Vector3& outImpulse);

    /// Reads the y of the local scale; on a change the chain is rescaled.
    void RefreshScaleInternal();
    void OnScaleChanged();

    static void Reflect(kiln::TypeBuilder<PenguinPhysics>& type);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    // Whether a render phase draws or records: the chain is only ever seen.
    static bool IsSeen();
    kiln::Transform* RootBone() const;
    void LayStraightUp(kiln::Vector3 from);
    bool ChainIsFinite() const;
    void ReportTemplateData();

    // Template data.
    PelkoEngine::Physics::Sprine::Parameters _spineParams;
    float _velocityDampingCoeff = 0.0f;
    float _standUpSpringCoeff = 0.0f;
    float _standUpDampingCoeffScale = 0.0f;
    float _timeStep = 0.005f;   // seconds
    std::vector<kiln::Ref<kiln::Transform>> _spineTransforms;

    // Creation and run time.
    kiln::Ref<Character> _character;
    std::unique_ptr<PelkoEngine::Physics::Sprine> _spine;
    float _timeAcc = 0.0f;
    bool _isStandingConstraintEnabled = true;
    float _scale = 1.0f;
    float _scaleCu = 1.0f;
    bool _wantResetSpine = false;
    bool _isUnseen = false;   // steps were skipped since the chain was last laid or stepped
    bool _timeStepUsable = true;
};
