#pragma once

#include "foundation/init/InitialisationObject.h"

#include <string>

/// The boot scene's last start-up job: goes on to the first real scene
/// behind the loading screen (ScreenHelper) and shows its screen there. The
/// job finishes as soon as the request is made, so the boot scene's jobs are
/// all done before the boot scene is unloaded. A refused request is logged
/// by the helper and the program stays on the boot scene's screen.
///
/// Editor-set fields: `_sceneName` ("FrontEnd"), `_screenName` ("ScreenFrontEnd").
class FirstSceneLoader final : public InitialisationObject {
    KILN_COMPONENT(FirstSceneLoader, InitialisationObject);

public:
    static void Reflect(kiln::TypeBuilder<FirstSceneLoader>& type);

protected:
    void startInitialising() override;

private:
    std::string _sceneName = "FrontEnd";
    std::string _screenName = "ScreenFrontEnd";
};
