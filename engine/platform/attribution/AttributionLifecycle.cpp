/*
 * Forwards the engine's pause hook to Attribution, whose flag then holds back or releases answers.
 */
#include "engine/platform/attribution/AttributionLifecycle.h"

#include "engine/platform/attribution/Attribution.h"

namespace kiln::platform {

void AttributionLifecycle::OnApplicationPause(bool paused) {
    if (paused) Attribution::OnPause();
    else Attribution::OnResume();
}

}  // namespace kiln::platform
