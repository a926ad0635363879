#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kiln {
class Prefab;
class Transform;
}

namespace PelkoActor {

class ActorDataBase;
class ActorLogicBase;
class ActorMessagesBase;
class MovementSystemBase;

/// The presentation side of an actor: it owns the actor's move system (made
/// at Awake by the class name the data component gives, bound to the first
/// animator on the actor's object or its children), drives it from the
/// frame hooks, measures the visual velocity, speed and move direction every
/// late update (alive or not), holds the camera-view flags (both true; the
/// view test is a hook for subclasses) and clones the death effects.
///
/// A move-system class is an engine object class registered with
/// KILN_COMPONENT that derives from MovementSystemBase and is
/// default-constructible; any other name logs the warning "ActorVisualBase -
/// CreateMovementSystemForActorTypeClass - move sys class type can not be
/// found: <name>" and the actor goes on without one. Main thread only.
class ActorVisualBase : public kiln::Behaviour {
    KILN_COMPONENT(PelkoActor::ActorVisualBase, kiln::Behaviour);

public:
    static constexpr std::string_view DEBUG_LOG_PREFIX = "ActorVisualBase - ";

    static void Reflect(kiln::TypeBuilder<ActorVisualBase>& type);

    ActorVisualBase();
    ~ActorVisualBase() override;

    /// The velocity differs from zero by 1e-5 or more on some axis.
    virtual bool _pIsMoving() const;
    virtual float _pSpeed() const { return _speedCurrent; }
    virtual kiln::Vector3 _pVelocity() const { return _actorVelocity; }
    /// Unit direction of the velocity; zero when too small to normalise.
    virtual kiln::Vector3 _pDirMove() const { return _actorMoveDir; }
    virtual kiln::Vector3 _pLookOrigin() const;
    virtual kiln::Vector3 _pPosition() const;
    virtual kiln::Vector3 _pForward() const;
    virtual kiln::Vector3 _pRight() const;
    virtual kiln::Vector3 _pUp() const;
    /// The data component's IS_ALIVE flag; false without one.
    virtual bool _pIsAlive() const;

    virtual void InitialiseActorVisual();
    virtual void TakeDamage(float amount, kiln::Vector3 pos, kiln::Vector3 normal, std::int32_t damageType,
                            std::int32_t damagerId) {
        (void)amount, (void)pos, (void)normal, (void)damageType, (void)damagerId;
    }
    /// Tells the move system; unless quiet, clones every set death template
    /// at this position with the identity rotation.
    virtual void OnDeath(bool quiet, std::int32_t damageType, std::int32_t killerId);
    virtual void ReturnActor();
    virtual void UpdateInCameraView() {}
    virtual void CreateMovementSystemForActorTypeClass();

    std::int32_t _pIdActor() const;
    bool _pIsInCameraViewPart() const { return _isInCameraViewPart; }
    bool _pIsInCameraViewFull() const { return _isInCameraViewFull; }
    kiln::Vector3 _pTargetPos() const;
    kiln::Quaternion _pTargetRot() const;
    kiln::Transform& _pTargetTrans() const;
    bool _pIsLocalActor() const { return true; }
    bool _pIsOnHostMachine() const { return true; }
    ActorLogicBase* _pActorLogic() const;
    /// A loan for the current block; nullptr without a move system.
    MovementSystemBase* _pMovementSystem() const { return _movementSystem.get(); }
    /// The data component's IN_USE flag; false without one.
    bool _pIsInUse() const;

    bool _renderDebugInfoMoves = false;
    std::vector<kiln::Ref<kiln::Prefab>> _prefabsOnDeath;

protected:
    void Awake() override;
    void Start() override {}
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    bool _isInCameraViewPart = true;
    bool _isInCameraViewFull = true;

private:
    bool _pHasHandledFirstNetworkUpdate() const { return true; }
    void CreateMovementSystem();

    bool _firstUpdate = true;
    float _speedCurrent = 0.0f;
    kiln::Vector3 _actorLastForward;
    kiln::Vector3 _actorLastPos;
    kiln::Vector3 _actorVelocity;
    kiln::Vector3 _actorMoveDir;
    kiln::Vector3 _dummyVec1;
    kiln::Vector3 _dummyVec2;
    kiln::Ref<ActorDataBase> _actorData;
    kiln::Ref<ActorLogicBase> _actorLogic;
    kiln::Ref<ActorMessagesBase> _actorMsgs;
    std::unique_ptr<MovementSystemBase> _movementSystem;
};

}  // namespace PelkoActor
