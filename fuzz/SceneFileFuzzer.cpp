// Scene and template files through the scene compiler, each input read as
// both. Nested templates resolve against content/.
#include "fuzz/FuzzSupport.h"

#include "engine/scene/detail/SceneCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartEngine();
    using kiln::detail::SceneCompiler;
    for (auto [kind, source] : {std::pair{SceneCompiler::Kind::Scene, "Scenes/Fuzz.scene.json"},
                                std::pair{SceneCompiler::Kind::Template, "Resources/Fuzz.prefab.json"}}) {
        const auto compiled = SceneCompiler::CompileText(fuzz::Text(data, size), source, kind);
        if (compiled && compiled->objects.size() > SceneCompiler::kMaxObjects) std::abort();
    }
    return 0;
}
