/*
 * Looks the label template up by its resource name on each call.
 */
#include "devtools/display/DebugFloatingTextPool.h"

#include "engine/resources/Resources.h"
#include "engine/scene/Prefab.h"

kiln::Object* DebugFloatingTextPool::_pPrefab() { return kiln::Resources::Load<kiln::Prefab>(PREFAB_NAME); }
