#include "engine/EngineRegistration.h"

#include "engine/anim/detail/AnimRegistration.h"
#include "engine/audio/detail/AudioRegistration.h"
#include "engine/core/detail/CoreRegistration.h"
#include "engine/nav/detail/NavRegistration.h"
#include "engine/physics/detail/PhysicsRegistration.h"
#include "engine/platform/detail/PlatformRegistration.h"
#include "engine/render/detail/RenderRegistration.h"
#include "engine/resources/detail/ResourcesRegistration.h"
#include "engine/scene/detail/SceneRegistration.h"
#include "engine/ui/detail/UiRegistration.h"

namespace kiln::detail {

void RegisterEngine() {
    // Set first: a module's registration may look a name up, which lands here again.
    static bool started = false;
    if (started) [[likely]]
        return;
    started = true;
    // Core first (every type's base), then the modules; within the list the
    // order does not matter, as each registry sorts or keys what it holds.
    RegisterCoreModule();
    RegisterResourcesModule();
    RegisterSceneModule();
    RegisterRenderModule();
    RegisterAnimModule();
    RegisterAudioModule();
    RegisterPhysicsModule();
    RegisterNavModule();
    RegisterUiModule();
    RegisterPlatformModule();
}

}  // namespace kiln::detail
