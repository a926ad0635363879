/*
 * Marks its boot step FINISHED as soon as it is started, after Awake has made the object outlive
 * scene changes.
 */
#include "services/build/WebGLBootParams.h"

#include "engine/core/FieldCodec.h"
#include "engine/scene/SceneManager.h"

void WebGLBootParams::Reflect(kiln::TypeBuilder<WebGLBootParams>& type) {
    type.Field("_editorBootParams", &WebGLBootParams::_editorBootParams);
}

void WebGLBootParams::Awake() {
    InitialisationObject::Awake();
    kiln::DontDestroyOnLoad(this);
}

void WebGLBootParams::startInitialising() { _currentState = InitialisationState::FINISHED; }
