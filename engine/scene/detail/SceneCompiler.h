#pragma once

#include "engine/scene/detail/SceneData.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace kiln::detail {

/// Turns the JSON of a scene or template file into SceneData, once per file.
///
/// File form (architecture.md): {"objects": [{"id", "name", "parent", "active",
/// "layer", "tag", "transform": {"position", "rotation" | "euler", "scale"},
/// "components": [{"type", "enabled", "fields": {...}}]}, ...]}; a reference
/// to the same file is {"ref": id} or {"ref": id, "component": "Type"} (plus
/// "index": n for the n-th component of that type, 0 first); a nested
/// template is {"id", "prefab": "path", "parent", "overrides": {"name",
/// "active", "layer", "tag", "transform", "components": {"Type": {fields}}}}.
///
/// Bad input never throws: a malformed file logs one error and gives nullptr;
/// each bad object property, unknown component type, unknown field, unknown
/// reference id or unknown template logs one error naming the file, the
/// object and the component and field, and the rest is compiled without it.
/// Field values of the wrong type are found when they are read (SceneBuilder).
///
/// Content cannot make the compiler run away: one file (its nested templates
/// expanded) makes at most kMaxObjects objects, and templates nest at most
/// kMaxTemplateDepth deep; an entry past either cap is left out with an error.
/// The key "$local" is the compiler's own and is refused in content.
class SceneCompiler {
public:
    enum class Kind { Scene, Template };

    static constexpr std::size_t kMaxObjects = 65536;
    static constexpr std::size_t kMaxTemplateDepth = 32;

    static std::shared_ptr<const SceneData> CompileText(std::string_view text, const std::string& source, Kind kind);
    /// `document` is the parsed file; `source` names it in messages.
    static std::shared_ptr<const SceneData> Compile(const Json& document, const std::string& source, Kind kind);

    /// "Resources/PATH.prefab.json", the label of a template file.
    static std::string TemplateSource(std::string_view resourcePath);
    /// Whether the template with this label is being compiled right now (a
    /// template that contains itself, directly or not, is refused).
    static bool IsCompiling(const std::string& source);
};

}  // namespace kiln::detail
