#pragma once

/// Progress of one start-up job as the job itself sees it. The scheduler's
/// own view is JobManager::EJobState.
enum class InitialisationState : int {
    WAITING_TO_START = 0,
    INITIALISING = 1,
    FINISHED = 2,
};
