#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Registration.h"

/// The race game's page of the debug menu: before its first frame it
/// registers a new root page "Controls" with one button that shows and flips
/// PlayerInput::_pDoDragAtLimits ("Drag D-Pad:\nTrue" / "...\nFalse"). Every
/// start registers another page; all of them switch the same option.
class ProjectDebugMenus final : public kiln::Behaviour {
    KILN_COMPONENT(ProjectDebugMenus, kiln::Behaviour);

public:
    static constexpr const char* MENU_NAME = "Controls";

    static void Reflect(kiln::TypeBuilder<ProjectDebugMenus>& type);

protected:
    void Start() override;
};
