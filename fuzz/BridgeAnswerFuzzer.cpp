// Answers from the Java side of the Android bridge (permission and settings
// results in the flat record format) and from the web page's social SDK
// (JSON texts to the bridge's callbacks).
#include "fuzz/FuzzSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/webpage/WebPage.h"
#include "services/android/AndroidFacade.h"
#include "services/social/PelkoFacebook.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartEngine();
    static AndroidFacade* android = AndroidFacade::_pInstance();
    static kiln::Ref<PelkoFacebook> social = [] {
        kiln::GameObject* root = kiln::GameObject::Create("Services");
        kiln::GameObject* object = kiln::GameObject::Create("Social");
        object->transform().SetParent(&root->transform(), false);
        kiln::DontDestroyOnLoad(root);
        return kiln::Ref<PelkoFacebook>(object->AddComponent<PelkoFacebook>());
    }();
    if (size == 0) return 0;
    const std::string text(fuzz::Text(data + 1, size - 1));
    switch (data[0] % 5) {
        case 0: android->OnRequestPermissionResult(text); break;
        case 1: android->OnRequestSettingsAppResult(text); break;
        default: {
            static const char* kMethods[] = {"ActionCallback", "DataCallback", "AuthStatusChangedCallback"};
            if (PelkoFacebook* bridge = social.Get())
                kiln::platform::WebPage::SendMessageToGame(bridge->_pThisFullName(), kMethods[data[0] % 5 - 2], text);
            kiln::Engine::RunFrame(1.0 / 60.0);
        }
    }
    return 0;
}
