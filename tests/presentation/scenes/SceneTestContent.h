#pragma once

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/scene/ProjectSettings.h"

#include "foundation/init/InitialisationObject.h"

#include <filesystem>
#include <string>

namespace presentation_test {

/// Points the engine at the small content folder of the scene tests
/// (tests/presentation/data/scenes: scenes A, B and SlowInit, and a scene
/// bundle "Bundled" in its streaming assets) while it lives. Declare it before
/// the World so the world reads these settings.
class SceneTestContent {
public:
    SceneTestContent() : _previous(kiln::Application::dataPath()) {
        kiln::Application::SetContentDirectory(Folder());
        kiln::ProjectSettings::Reset();
    }
    ~SceneTestContent() {
        kiln::Application::SetContentDirectory(_previous);
        kiln::ProjectSettings::Reset();
    }
    SceneTestContent(const SceneTestContent&) = delete;
    SceneTestContent& operator=(const SceneTestContent&) = delete;

    static std::string Folder() {
        return (std::filesystem::path(kiln::Application::DefaultContentDirectory()) / ".." / "tests" / "presentation" / "data" / "scenes").lexically_normal().string();
    }

private:
    std::string _previous;
};

/// A start-up job that finishes after `frames` updates (the scene SlowInit
/// holds one with 5).
class SceneLoaderTestJob final : public InitialisationObject {
    KILN_COMPONENT(presentation_test::SceneLoaderTestJob, InitialisationObject);

public:
    static void Reflect(kiln::TypeBuilder<SceneLoaderTestJob>& type) { type.Field("frames", &SceneLoaderTestJob::frames); }

    int frames = 1;

    static SceneLoaderTestJob* Find(const std::string& objectName) {
        kiln::GameObject* go = kiln::GameObject::Find(objectName);
        return go ? go->GetComponent<SceneLoaderTestJob>() : nullptr;
    }
    bool IsFinished() const { return _currentState == InitialisationState::FINISHED; }

protected:
    void startInitialising() override { _currentState = InitialisationState::INITIALISING; }
    InitialisationState updateInitialisation() override {
        if (++_updates >= frames) _currentState = InitialisationState::FINISHED;
        return _currentState;
    }

private:
    int _updates = 0;
};

}  // namespace presentation_test
