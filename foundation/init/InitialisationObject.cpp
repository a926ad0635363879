/*
 * Connects a scene component to the job scheduler. Awake hands the object to the facade, and
 * progress then travels through the single field _currentState: StartJob and UpdateJob let the
 * subclass hooks change it, and _pIsFinished reads it.
 */
#include "foundation/init/InitialisationObject.h"

#include "foundation/init/InitialisationFacade.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"

#include <algorithm>

void InitialisationObject::Reflect(kiln::TypeBuilder<InitialisationObject>& type) {
    type.Field("_initDepends", &InitialisationObject::_initDepends);
}

void InitialisationObject::AddInitialisationDependency(InitialisationObject* newDep) {
    // Only a warning: the dependency is still recorded below.
    if (_currentState == InitialisationState::FINISHED)
        kiln::Debug::LogWarning(std::string(LOG_TAG) +
                                "Adding dependency: New dependency will have no effect because initialisaion has already finished");
    if (!newDep) return;
    const bool listed = std::any_of(_initDepends.begin(), _initDepends.end(),
                                    [&](const kiln::Ref<InitialisationObject>& dep) { return dep.IsSame(newDep); });
    if (!listed) _initDepends.push_back(newDep);
}

std::string InitialisationObject::_pName() const { return gameObject().name(); }

bool InitialisationObject::StartJob() {
    startInitialising();
    // Going straight to FINISHED also counts as started, so JobManager still makes one UpdateJob
    // call before it asks whether the job is finished.
    return _currentState != InitialisationState::WAITING_TO_START;
}

void InitialisationObject::UpdateJob() { _currentState = updateInitialisation(); }

bool InitialisationObject::_pIsFinished() const { return _currentState == InitialisationState::FINISHED; }

void InitialisationObject::Awake() {
    // During shutdown the facade may be gone for good: then the job joins no queue.
    if (InitialisationFacade* facade = InitialisationFacade::_pInstance()) facade->addToQueue(this);
    // Overwrites any state a subclass set before calling this base version.
    _currentState = InitialisationState::WAITING_TO_START;
}

void InitialisationObject::OnDestroy() {
    _currentState = InitialisationState::FINISHED;
    // Asked first because _pInstance may create a facade, which a dying object must not cause.
    if (!InitialisationFacade::_pExists()) return;
    if (InitialisationFacade* facade = InitialisationFacade::_pInstance()) facade->removeFromQueue(this);
}
