#pragma once

#include "foundation/init/InitialisationObject.h"

/// A start-up job of the boot scene that stands in for real start-up work: it
/// starts when the scheduler lets it and finishes after `_frames` updates
/// (at once when `_frames` <= 0).
class BootStepJob final : public InitialisationObject {
    KILN_COMPONENT(BootStepJob, InitialisationObject);

public:
    static void Reflect(kiln::TypeBuilder<BootStepJob>& type);

protected:
    void startInitialising() override;
    InitialisationState updateInitialisation() override;

private:
    int _frames = 1;         // editor-set: updates until finished
    int _framesDone = 0;
};
