/*
 * Turns a data asset's JSON into an object. The text is parsed, the type name is resolved through
 * the registry, an instance is made, and the members of "fields" are read into it through the
 * type's field table. A fault in the document or type ends the read with nullptr, while a fault in
 * the fields is logged and the asset is still returned.
 */
#include "engine/resources/detail/DataAssetReader.h"

#include "engine/resources/ScriptableObject.h"

#include "engine/core/FieldCodec.h"
#include "engine/resources/FileText.h"
#include "engine/runtime/Debug.h"

namespace kiln::detail {

namespace {

const TypeInfo* ResolveType(const Json& document, const std::string& source) {
    auto it = document.find("type");
    if (it == document.end() || !it->is_string()) {
        Debug::LogError(source + ": 'type': expected the data asset's type name");
        return nullptr;
    }
    const std::string name = it->get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(name);
    // Each test relies on the one before it, so a bad name logs one error, and only a type that
    // passes all three is returned.
    if (!type) Debug::LogError(source + ": type '" + name + "': unknown type");
    else if (!type->IsA(ScriptableObject::StaticType())) Debug::LogError(source + ": type '" + name + "': not a data asset type");
    else if (type->IsAbstract()) Debug::LogError(source + ": type '" + name + "': abstract type; it cannot be created");
    else return type;
    return nullptr;
}

void ReadFields(const Json& fields, ScriptableObject& asset, const std::string& where) {
    if (!fields.is_object()) {
        Debug::LogError(where + ": 'fields': expected an object, found " + JsonKind(fields));
        return;
    }
    // A data asset is outside data: one bad element or member is logged and
    // left out, the rest of the asset still reads.
    FieldReadContext context;
    context.SkipBadParts(where);
    for (const auto& [name, value] : fields.items()) {
        const FieldInfo* field = asset.GetType().FindField(name);
        std::string error;
        // Only a successful read skips the log line below; an unknown name and a failed read both
        // reach it.
        if (!field) error = "unknown field";
        else if (field->read(&asset, value, context, error)) continue;
        Debug::LogError(where + ": field '" + name + "': " + error);
    }
}

}  // namespace

std::unique_ptr<ScriptableObject> ReadDataAssetText(std::string_view text, const std::string& source) {
    Json document;
    if (!ParseJsonDocument(text, source, document)) return nullptr;
    return ReadDataAsset(document, source);
}

std::unique_ptr<ScriptableObject> ReadDataAsset(const Json& document, const std::string& source) {
    if (!document.is_object()) {
        Debug::LogError(source + ": expected a JSON object {\"type\": ..., \"fields\": {...}}");
        return nullptr;
    }
    const TypeInfo* type = ResolveType(document, source);
    if (!type) return nullptr;
    // ResolveType has checked that the type derives from ScriptableObject, which is what makes
    // this downcast valid.
    std::unique_ptr<ScriptableObject> asset(static_cast<ScriptableObject*>(type->Create().release()));
    if (!asset) return nullptr;
    if (auto it = document.find("fields"); it != document.end()) {
        // An exception ends the reading of fields only: those already set keep their values and
        // the asset is still returned.
        try {
            ReadFields(*it, *asset, source + ": type '" + type->shortName() + "'");
        } catch (const std::exception& e) {
            Debug::LogError(source + ": could not be read: " + e.what());
        }
    }
    return asset;
}

}  // namespace kiln::detail
