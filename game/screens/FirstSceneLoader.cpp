/*
 * Passes the two editor-set names to ScreenHelper and marks the job finished in the same call,
 * whether or not the request was accepted.
 */
#include "game/screens/FirstSceneLoader.h"

#include "engine/core/FieldCodec.h"

#include "game/screens/ScreenHelper.h"

void FirstSceneLoader::Reflect(kiln::TypeBuilder<FirstSceneLoader>& type) {
    type.Field("_sceneName", &FirstSceneLoader::_sceneName).Field("_screenName", &FirstSceneLoader::_screenName);
}

void FirstSceneLoader::startInitialising() {
    ScreenHelper::ShowLoadingScreenLoadSceneAndShowScreen(_sceneName, _screenName, {});
    _currentState = InitialisationState::FINISHED;
}
