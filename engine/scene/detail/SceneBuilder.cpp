/*
 * Creates live objects from compiled records, then wakes them. Build hands a vector to Construct,
 * which fills it in record order, links parents, sets active flags, adds components and reads
 * fields, in that sequence. Parent numbers and local references are both record indices into that
 * vector, so its order must match the records exactly. Only after Construct returns, with the load
 * depth lowered again, does Build activate the objects by instance id.
 */
#include "engine/scene/detail/SceneBuilder.h"

#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/ObjectAccess.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Debug.h"

namespace kiln::detail {

namespace {

// Resolves {"$local": i, "component": "Type", "index": n} against the objects
// being built; everything else goes to the default resolver.
class LocalReferenceContext final : public FieldReadContext {
public:
    explicit LocalReferenceContext(const std::vector<GameObject*>& objects) : _objects(objects) {}

    bool ResolveReference(const Json& value, const TypeInfo* expected, Object*& outObject, std::string& error) override {
        auto local = value.is_object() ? value.find(kLocalKey) : value.end();
        if (!value.is_object() || local == value.end()) return FieldReadContext::ResolveReference(value, expected, outObject, error);
        outObject = nullptr;
        // A non-integer index turns into -1 and so fails the same range check as an index past the
        // end.
        const int index = local->is_number_integer() ? local->get<int>() : -1;
        if (index < 0 || index >= static_cast<int>(_objects.size())) {
            error = "reference to an object outside the file";
            return false;
        }
        GameObject& target = *_objects[static_cast<std::size_t>(index)];
        // Without a "component" key the field's own type decides: a field of a component type gets
        // the target's matching component, any other field gets the GameObject itself.
        const TypeInfo* componentType = expected && expected->IsA(Component::StaticType()) ? expected : nullptr;
        if (auto it = value.find("component"); it != value.end()) {
            componentType = it->is_string() ? TypeRegistry::Find(it->get<std::string>()) : nullptr;
            if (!componentType) {
                error = "unknown component type " + it->dump() + " in the reference";
                return false;
            }
        }
        if (!componentType) {
            outObject = &target;
            return true;
        }
        // Counts matching components to pass over; a missing index means 0, the first match. With
        // index 1 and two matches, the first sees skip 1 and is passed, the second sees 0 and is
        // returned.
        int skip = 0;
        if (auto it = value.find("index"); it != value.end() && it->is_number_integer()) skip = it->get<int>();
        for (Component* c : target.components()) {
            if (!c->GetType().IsA(*componentType) || skip-- > 0) continue;
            outObject = c;
            return true;
        }
        error = "object '" + target.name() + "' has no " + componentType->shortName() + " component";
        return false;
    }

private:
    const std::vector<GameObject*>& _objects;
};

// Lowers the depth in the destructor, so an exception during construction restores it as well.
// Being a counter and not a flag, it lets guards nest.
struct LoadDepthGuard {
    ObjectStore& store;
    explicit LoadDepthGuard(ObjectStore& s) : store(s) { ++store.loadDepth; }
    ~LoadDepthGuard() { --store.loadDepth; }
};

void ReportField(const ObjectRecord& record, const ComponentRecord& component, const FieldRecord& field, const std::string& error) {
    Debug::LogError(*record.source + ": " + DescribeRecord(record) + ": component '" + component.typeName + "': field '" +
                    field.field->name + "': " + error);
}

void ReadFields(Component& target, const ObjectRecord& record, const ComponentRecord& component, FieldReadContext& context) {
    for (const FieldRecord& field : component.fields) {
        // The mark stays on the record, so building the same SceneData again skips the bad field
        // without logging it a second time.
        if (field.failed) continue;
        std::string error;
        bool ok = false;
        // A throwing codec counts as a failed read, so the remaining fields and components are
        // still loaded.
        try {
            ok = field.field->read(&target, field.value, context, error);
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (ok) continue;
        field.failed = true;
        ReportField(record, component, field, error);
    }
}

GameObject* MakeObject(ObjectStore& store, const ObjectRecord& record, int sceneHandle) {
    GameObject* go = store.CreateGameObject(record.name, sceneHandle);
    go->SetLayer(record.layer);
    go->SetTag(record.tag);
    Transform& t = go->transform();
    t.SetLocalPosition(record.position);
    t.SetLocalRotation(record.rotation);
    t.SetLocalScale(record.scale);
    return go;
}

// The parent is set before the world pose; attaching afterwards with the local pose kept would
// move the object away from the requested place. Every root in the data gets the same options.
void PlaceRoot(GameObject& go, const BuildOptions& options) {
    Transform& t = go.transform();
    if (options.parent) t.SetParent(options.parent, false);
    if (options.setWorldPose) t.SetPositionAndRotation(options.position, options.rotation);
    if (options.cloneSuffix) go.SetName(go.name() + "(Clone)");
}

// Phase 1, with loadDepth raised: no hook runs.
void Construct(const SceneData& data, const BuildOptions& options, std::vector<GameObject*>& objects) {
    ObjectStore& store = ObjectStore::Get();
    LoadDepthGuard guard(store);
    int sceneHandle = options.sceneHandle;
    if (options.parent) sceneHandle = options.parent->gameObject().scene().handle();
    // All objects exist before any parent is set, since a record may name a parent with a higher
    // index: record 0 can sit under record 3.
    for (const ObjectRecord& record : data.objects) objects.push_back(MakeObject(store, record, sceneHandle));
    const std::size_t count = objects.size();
    for (std::size_t i = 0; i < count; ++i) {
        const int parent = data.objects[i].parent;
        if (parent >= 0) objects[i]->transform().SetParent(&objects[static_cast<std::size_t>(parent)]->transform(), false);
        else PlaceRoot(*objects[i], options);
    }
    for (std::size_t i = 0; i < count; ++i)
        if (!data.objects[i].active) objects[i]->SetActive(false);

    // Every component exists before any field is read, so references may point forward.
    std::vector<std::vector<Component*>> made(count);
    for (std::size_t i = 0; i < count; ++i) {
        for (const ComponentRecord& component : data.objects[i].components) {
            // The object already has its transform, so a Transform record maps onto that one and
            // adds no second.
            Component* c = component.type == &Transform::StaticType() ? &objects[i]->transform() : objects[i]->AddComponent(*component.type);
            if (auto* b = dynamic_cast<Behaviour*>(c); b && !component.enabled) ObjectAccess::SetEnabledBeforeAwake(*b, false);
            // Null results are stored too, which keeps made[i][k] lined up with
            // record.components[k] for the field pass below.
            made[i].push_back(c);
        }
    }
    LocalReferenceContext context(objects);
    for (std::size_t i = 0; i < count; ++i) {
        const ObjectRecord& record = data.objects[i];
        for (std::size_t k = 0; k < record.components.size(); ++k)
            if (Component* c = made[i][k]) ReadFields(*c, record, record.components[k], context);
        // Transform fields are written straight into the members; drop any cached world pose.
        Transform& t = objects[i]->transform();
        t.SetLocalPosition(t.localPosition());
    }
}

}  // namespace

std::vector<InstanceID> SceneBuilder::Build(const SceneData& data, const BuildOptions& options) {
    std::vector<GameObject*> objects;
    objects.reserve(data.objects.size());
    Construct(data, options, objects);
    // Element i belongs to record i, and ids of objects destroyed during activation are not
    // removed, so positions stay meaningful to the caller.
    std::vector<InstanceID> ids;
    ids.reserve(objects.size());
    for (GameObject* go : objects) ids.push_back(go->GetInstanceID());
    // Phase 2. A hook may destroy objects of this very file, so look each up again.
    ObjectStore& store = ObjectStore::Get();
    for (InstanceID id : ids)
        if (auto* go = static_cast<GameObject*>(FindLive(id))) store.ActivateLoaded(*go);
    return ids;
}

}  // namespace kiln::detail
