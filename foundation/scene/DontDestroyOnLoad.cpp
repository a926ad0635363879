/*
 * Hands its own game object to the engine when it awakes.
 */
#include "foundation/scene/DontDestroyOnLoad.h"

#include "engine/scene/SceneManager.h"

void DontDestroyOnLoad::Awake() { kiln::DontDestroyOnLoad(&gameObject()); }
