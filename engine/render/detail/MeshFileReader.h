#pragma once

#include "engine/render/Mesh.h"

#include <memory>
#include <string>
#include <string_view>

namespace kiln::detail {

/// The .mesh.json and .obj readers behind Mesh::FromJsonText/FromObjText
/// (formats in Mesh.h). `source` names the file in every error.
/// ReadMeshJson scans a sound file directly (ScanMeshJson) and reads any
/// other through the JSON tree (ReadMeshJsonTree), which names its faults;
/// both make the same mesh of a file both read.
std::unique_ptr<Mesh> ReadMeshJson(std::string_view text, const std::string& source);
std::unique_ptr<Mesh> ReadMeshJsonTree(std::string_view text, const std::string& source);
std::unique_ptr<Mesh> ReadMeshObj(std::string_view text, const std::string& source);

}  // namespace kiln::detail
