/*
 * Holds a template as compiled scene data and answers questions about it without building any
 * objects. Resources reaches it through the loader registered for ".prefab.json", which reads the
 * file and calls Parse; CreateFromText uses the same Parse and then hands the result to the
 * ObjectStore.
 */
#include "engine/scene/Prefab.h"

#include "engine/scene/detail/SceneCompiler.h"
#include "engine/scene/detail/SceneData.h"
#include "engine/scene/detail/SceneRegistration.h"

#include "engine/core/Transform.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"


namespace kiln {

namespace {

std::unique_ptr<Object> LoadTemplateFile(const Resources::LoadRequest& request) {
    std::string text;
    if (!ReadWholeFile(request.filePath, text)) return nullptr;
    return Prefab::Parse(text, detail::SceneCompiler::TemplateSource(request.resourcePath), request.assetName);
}

}  // namespace

Prefab::~Prefab() = default;

const std::string& Prefab::rootName() const {
    static const std::string empty;
    // No data and data without a root both become -1, so one test covers both kinds of empty
    // template.
    const int root = _data ? _data->FirstRoot() : -1;
    return root < 0 ? empty : _data->objects[static_cast<std::size_t>(root)].name;
}

bool Prefab::RootHasComponent(const TypeInfo& type) const {
    const int root = _data ? _data->FirstRoot() : -1;
    if (root < 0) return false;
    if (Transform::StaticType().IsA(type)) return true;   // every object has one
    // These are the compiled records, so the answer describes the template and not any copy. IsA
    // lets a derived component count as its base type.
    for (const detail::ComponentRecord& c : _data->objects[static_cast<std::size_t>(root)].components)
        if (c.type->IsA(type)) return true;
    return false;
}

int Prefab::objectCount() const { return _data ? static_cast<int>(_data->objects.size()) : 0; }

std::unique_ptr<Prefab> Prefab::Parse(std::string_view text, const std::string& source, std::string_view name) {
    auto data = detail::SceneCompiler::CompileText(text, source, detail::SceneCompiler::Kind::Template);
    if (!data) return nullptr;
    auto prefab = std::make_unique<Prefab>();
    prefab->SetName(name);
    // The data is shared and const, so a copy being built can hold it past the life of this
    // Prefab.
    prefab->_data = std::move(data);
    return prefab;
}

Prefab* Prefab::CreateFromText(std::string_view text, const std::string& source, std::string_view name) {
    return static_cast<Prefab*>(detail::ObjectStore::Get().Adopt(Parse(text, source, name)));
}

void detail::RegisterPrefab() { Resources::RegisterLoader(".prefab.json", Prefab::StaticType(), &LoadTemplateFile); }

}  // namespace kiln
