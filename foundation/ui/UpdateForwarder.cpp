#include "foundation/ui/UpdateForwarder.h"

#include "engine/scene/SceneManager.h"

void UpdateForwarder::Awake() { kiln::DontDestroyOnLoad(&gameObject()); }

void UpdateForwarder::Update() {
    // A copy, so a callback that replaces the field does not destroy itself mid-call.
    if (const std::function<void()> callback = OnUpdateFunction) callback();
}
