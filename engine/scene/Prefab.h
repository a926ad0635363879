#pragma once

#include "engine/core/Object.h"
#include "engine/core/Registration.h"

#include <memory>
#include <string>
#include <string_view>

namespace kiln {

namespace detail {
struct SceneData;
}

/// A template asset: a hierarchy of objects read from
/// content/Resources/PATH.prefab.json (or from an asset bundle), copied into
/// the scene by Instantiate. Get one with Resources::Load<Prefab>("PATH").
///
/// The file is parsed and checked once, when the template is loaded; every
/// copy is built from that compiled form. A template has one root object (a
/// file with several roots logs an error and puts the others under the
/// first). The asset is owned by the resource store; hold it as Ref<Prefab>.
class Prefab final : public Object {
    KILN_COMPONENT(Prefab, kiln::Object);

public:
    Prefab() = default;
    ~Prefab() override;

    /// Name of the root object (the copies are named "<rootName>(Clone)");
    /// "" for an empty template.
    const std::string& rootName() const;
    /// Whether the root object holds a component of this type (or a derived one).
    bool RootHasComponent(const TypeInfo& type) const;
    template <class T> bool RootHasComponent() const { return RootHasComponent(T::StaticType()); }
    /// Number of objects a copy makes.
    int objectCount() const;

    /// The compiled file (engine use).
    const std::shared_ptr<const detail::SceneData>& data() const { return _data; }

    /// A template from JSON text, owned by the engine; nullptr (and one error
    /// naming `source`) when the text is not a template. `source` names the
    /// file in messages, e.g. "Resources/Car.prefab.json".
    static Prefab* CreateFromText(std::string_view text, const std::string& source, std::string_view name);
    /// The same, not yet owned (for loaders, which hand it to the resource store).
    static std::unique_ptr<Prefab> Parse(std::string_view text, const std::string& source, std::string_view name);

private:
    std::shared_ptr<const detail::SceneData> _data;
};

}  // namespace kiln
