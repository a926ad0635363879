/*
 * Counts updates to decide when a start-up job is over; starting resets the count, so a repeated
 * start counts from zero.
 */
#include "app/BootStepJob.h"

#include "engine/core/FieldCodec.h"

void BootStepJob::Reflect(kiln::TypeBuilder<BootStepJob>& type) { type.Field("_frames", &BootStepJob::_frames); }

void BootStepJob::startInitialising() {
    _framesDone = 0;
    _currentState = _frames <= 0 ? InitialisationState::FINISHED : InitialisationState::INITIALISING;
}

InitialisationState BootStepJob::updateInitialisation() {
    // With _frames = 3, the third call returns FINISHED; later calls leave the count alone.
    if (_currentState == InitialisationState::INITIALISING && ++_framesDone >= _frames)
        _currentState = InitialisationState::FINISHED;
    return _currentState;
}
