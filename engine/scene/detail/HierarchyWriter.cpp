/*
 * Flattens a live object tree and serialises it in two passes. Collect lists the objects and Write
 * numbers them in a map; Write then emits one entry per object, passing field values through
 * CopyWriteContext, which reads that same map to tell inside references from outside ones. The map
 * has to be complete before the first field is written, because a field may refer to an object
 * further down the list.
 */
#include "engine/scene/detail/HierarchyWriter.h"

#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <map>
#include <vector>

namespace kiln::detail {

namespace {

class CopyWriteContext final : public FieldWriteContext {
public:
    explicit CopyWriteContext(const std::map<InstanceID, int>& ids) : _ids(ids) {}

    // Null becomes JSON null before any cast. A target whose object has no id in the map drops
    // through both branches to the base class form.
    Json WriteReference(const Object* target) override {
        if (!target) return nullptr;
        if (auto* go = dynamic_cast<const GameObject*>(target)) {
            if (auto it = _ids.find(go->GetInstanceID()); it != _ids.end()) return Json{{"ref", it->second}};
        } else if (auto* c = dynamic_cast<const Component*>(target)) {
            if (auto it = _ids.find(c->gameObject().GetInstanceID()); it != _ids.end()) return ComponentReference(*c, it->second);
        }
        return FieldWriteContext::WriteReference(target);
    }

private:
    // Counts earlier components with IsA, so derived types count too, matching how
    // LocalReferenceContext skips on reading. With components A, B (derived from A), A, the last
    // one gets index 2; the first gets no index, which reads back as 0.
    static Json ComponentReference(const Component& c, int id) {
        const TypeInfo& type = c.GetType();
        int index = 0;
        for (const Component* other : c.gameObject().components()) {
            if (other == &c) break;
            if (other->GetType().IsA(type)) ++index;
        }
        Json ref{{"ref", id}, {"component", type.fullName()}};
        if (index > 0) ref["index"] = index;
        return ref;
    }

    const std::map<InstanceID, int>& _ids;
};

// Pushes a parent before its children, so the root is element 0.
void Collect(const GameObject& go, std::vector<const GameObject*>& out) {
    out.push_back(&go);
    const Transform& t = go.transform();
    for (int i = 0; i < t.childCount(); ++i) Collect(t.GetChild(i)->gameObject(), out);
}

Json WriteComponent(const Component& c, FieldWriteContext& context) {
    Json entry = Json::object();
    entry["type"] = c.GetType().fullName();
    if (auto* b = dynamic_cast<const Behaviour*>(&c)) entry["enabled"] = b->enabled();
    Json fields = Json::object();
    for (const FieldInfo* field : c.GetType().AllFields()) fields[field->name] = field->write(&c, context);
    entry["fields"] = std::move(fields);
    return entry;
}

}  // namespace

Json HierarchyWriter::Write(const GameObject& root) {
    std::vector<const GameObject*> objects;
    Collect(root, objects);
    std::map<InstanceID, int> ids;
    // Numbering starts at 1 because the compiler rejects 0 as an id.
    for (std::size_t i = 0; i < objects.size(); ++i) ids[objects[i]->GetInstanceID()] = static_cast<int>(i) + 1;
    CopyWriteContext context(ids);
    Json list = Json::array();
    for (const GameObject* go : objects) {
        Json entry = Json::object();
        entry["id"] = ids[go->GetInstanceID()];
        entry["name"] = go->name();
        // The root's own live parent is not in the map, and operator[] would insert it with id 0,
        // so the root gets no parent key.
        if (go != &root) entry["parent"] = ids[go->ParentObject()->GetInstanceID()];
        entry["active"] = go->activeSelf();
        entry["layer"] = go->layer();
        entry["tag"] = go->tag();
        const Transform& t = go->transform();
        entry["transform"] = Json{{"position", FieldCodec<Vector3>::Write(t.localPosition(), context)},
                                  {"rotation", FieldCodec<Quaternion>::Write(t.localRotation(), context)},
                                  {"scale", FieldCodec<Vector3>::Write(t.localScale(), context)}};
        Json components = Json::array();
        for (const Component* c : go->components())
            if (c != &t) components.push_back(WriteComponent(*c, context));
        entry["components"] = std::move(components);
        list.push_back(std::move(entry));
    }
    return Json{{"objects", std::move(list)}};
}

}  // namespace kiln::detail
