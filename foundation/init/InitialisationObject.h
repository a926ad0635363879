#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "foundation/init/InitialisationState.h"
#include "foundation/init/JobManager.h"

#include <string>
#include <vector>

/// Base component of a start-up job. Its Awake queues it with the start-up
/// facade (found or created through its singleton instance); its OnDestroy
/// takes it out again. Subclasses do their work in startInitialising and
/// updateInitialisation and report progress through _currentState:
///   - startInitialising (called once the job may start): set INITIALISING
///     for asynchronous work or FINISHED when done at once; leaving
///     WAITING_TO_START means "not started", and the call repeats next frame;
///   - updateInitialisation (called every frame while running, first in the
///     frame of the start): return the new state; the base returns
///     _currentState, so setting FINISHED from anywhere ends the job.
/// A job counts as finished for the scheduler only when its own work is done
/// and every job in `_initDepends` has finished.
///
/// Subclasses that override Awake or OnDestroy call these first.
class InitialisationObject : public kiln::Behaviour, public JobManager::IJob {
    KILN_COMPONENT(InitialisationObject, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[InitialisationObject] ";
    static void Reflect(kiln::TypeBuilder<InitialisationObject>& type);

    InitialisationState _pInitialisationState() const { return _currentState; }

    /// Appends `newDep` to `_initDepends` unless it is already listed (null:
    /// nothing). The scheduler learns of it only when this job is queued
    /// again; on a finished job a warning says it has no effect.
    void AddInitialisationDependency(InitialisationObject* newDep);

    // The job as the scheduler sees it; not for subclasses to change.
    std::string _pName() const final;      // the scene object's name
    bool StartJob() final;                 // startInitialising, then "no longer waiting"
    void UpdateJob() final;                // _currentState := updateInitialisation()
    bool _pIsFinished() const final;

    /// The jobs this one waits for (editor-set; number-prefix ordering
    /// appends to it).
    std::vector<kiln::Ref<InitialisationObject>> _initDepends;

protected:
    void Awake() override;
    void OnDestroy() override;
    virtual void startInitialising() {}
    virtual InitialisationState updateInitialisation() { return _currentState; }

    InitialisationState _currentState = InitialisationState::WAITING_TO_START;
};
