#pragma once

#include "engine/core/Registration.h"

#include "foundation/init/InitialisationObject.h"

#include <string>
#include <string_view>

/// The boot-scene job that would collect the boot parameters from a web
/// build's hosting page. No page supplies them on this platform, so the job
/// finishes in the frame it starts. Its object is kept across scene loads.
class WebGLBootParams final : public InitialisationObject {
    KILN_COMPONENT(WebGLBootParams, InitialisationObject);

public:
    static constexpr std::string_view LOG_TAG = "[WebGLBootParams] ";
    /// The page function a web build asks for the parameters.
    static constexpr std::string_view DEFAULT_JAVASCRIPT_GET_BOOT_PARAMS = "GetBootParams";
    /// The parameters used inside the development editor.
    static constexpr std::string_view DEFAULT_EDITOR_BOOT_PARAMS = "lang=EN";

    static void Reflect(kiln::TypeBuilder<WebGLBootParams>& type);

    std::string _editorBootParams = std::string(DEFAULT_EDITOR_BOOT_PARAMS);   // scene-set

protected:
    void Awake() override;
    void startInitialising() override;
};
