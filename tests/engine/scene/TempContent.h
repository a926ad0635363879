#pragma once

#include "engine/runtime/Application.h"
#include "engine/scene/ProjectSettings.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kiln::test {

// A content folder in the temp directory for one test: files are written
// into it and the engine reads content from it until the folder goes away.
class TempContent {
public:
    TempContent() : _previous(Application::dataPath()) {
        static int counter = 0;
        _root = std::filesystem::temp_directory_path() /
                ("kiln-content-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root);
        Application::SetContentDirectory(_root.string());
    }
    ~TempContent() {
        Application::SetContentDirectory(_previous);
        ProjectSettings::Reset();
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    // `relativePath` under the content folder, e.g. "Scenes/A.scene.json".
    void Write(const std::string& relativePath, const std::string& text) const {
        const std::filesystem::path file = _root / relativePath;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void WriteScene(const std::string& name, const std::string& json) const { Write("Scenes/" + name + ".scene.json", json); }
    void WritePrefab(const std::string& path, const std::string& json) const { Write("Resources/" + path + ".prefab.json", json); }

    // A settings file listing `scenes` as the build list, read at once.
    void WriteSettings(const std::vector<std::string>& scenes, const std::string& extra = "") const {
        std::string list;
        for (const std::string& s : scenes) list += (list.empty() ? "\"" : ", \"") + s + "\"";
        Write("ProjectSettings.json", "{" + extra + (extra.empty() ? "" : ", ") + "\"scenes\": [" + list + "]}");
        ProjectSettings::Load();
    }

    std::string path() const { return _root.string(); }

private:
    std::string _previous;
    std::filesystem::path _root;
};

}  // namespace kiln::test
