#include "engine/platform/detail/PlatformRegistration.h"

#include "engine/platform/attribution/AttributionLifecycle.h"
#include "engine/platform/camerarig/NoiseSettings.h"
#include "engine/platform/ragdoll/HumanoidRagdoll.h"

namespace kiln::detail {

void RegisterPlatformModule() {
    RegisterAndroidDesktop();
    RegisterNoiseSettings();
    RegisterSystemInfo();
    // Every component and asset type by name, whether or not a linked file
    // refers to it (a scene may name any of them).
    platform::AttributionLifecycle::StaticType();
    platform::HumanoidRagdoll::StaticType();
    platform::NoiseSettings::StaticType();
}

}  // namespace kiln::detail
