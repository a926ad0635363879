/*
 * Compiles scene or template JSON into a flat list of records that refer to each other by index.
 * CompileJob runs two passes: the first reserves records and maps file ids to indices, copying in
 * the records of nested templates; the second fills in properties and rewrites references through
 * that map. Whole-file checks on the parent links come last. Bad content is logged and left out,
 * so the rest of the file still compiles. A stack of source names, shared by all jobs, detects
 * templates that contain themselves.
 */
#include "engine/scene/detail/SceneCompiler.h"

#include "engine/scene/Prefab.h"

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/resources/FileText.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"

#include <algorithm>
#include <map>

namespace kiln::detail {

// Gives text such as "object 'Lamp' (id 4)"; the id part is dropped for 0, which marks a record
// without a usable id.
std::string DescribeRecord(const ObjectRecord& record) {
    std::string text = "object '" + record.name + "'";
    if (record.fileId != 0) text += " (id " + std::to_string(record.fileId) + ")";
    return text;
}

namespace {

// Holds the sources being compiled, outermost first. It is one plain static without a lock, so
// compiles have to run on one thread at a time.
std::vector<std::string>& CompilingStack() {
    static std::vector<std::string> stack;
    return stack;
}

// Adds `offset` to every {"$local": i} inside a value copied from a nested
// template. Only the compiler writes "$local" (content may not), so each is a
// record index of the template and the sum stays in range.
void OffsetLocals(Json& value, int offset) {
    // Descends through objects and arrays until it meets a local reference, then stops there, as
    // its other keys hold no further references. With offset 5, {"$local": 2} becomes {"$local":
    // 7}.
    if (value.is_object()) {
        if (auto it = value.find(kLocalKey); it != value.end() && it->is_number_integer()) {
            *it = it->get<long long>() + offset;
            return;
        }
        for (auto& [key, member] : value.items()) OffsetLocals(member, offset);
    } else if (value.is_array()) {
        for (Json& element : value) OffsetLocals(element, offset);
    }
}

// One entry of the "objects" array after the first pass.
struct EntrySlot {
    // Stays -1 when the first pass rejects the entry, and the second pass then skips it.
    int record = -1;          // the record for this entry (the nested root for a template)
    bool nested = false;
};

// Works on one document, for one call of Run. Problems are logged and worked around, so Run
// returns data even for a bad file, possibly with no objects in it.
class CompileJob {
public:
    CompileJob(const Json& document, const std::string& source, SceneCompiler::Kind kind)
        : _document(document), _source(std::make_shared<const std::string>(source)), _kind(kind) {
        _data = std::make_shared<SceneData>();
        _data->source = source;
    }

    // Both loops are needed because an entry may name a parent or reference that comes later in
    // the file. Cycles are broken before KeepOneRoot, since records that all sit in a loop would
    // leave it no root to use.
    std::shared_ptr<const SceneData> Run() {
        const Json* objects = ObjectList();
        if (!objects) return _data;
        _slots.resize(objects->size());
        for (std::size_t i = 0; i < objects->size(); ++i) ReserveEntry((*objects)[i], i);
        for (std::size_t i = 0; i < objects->size(); ++i)
            if (_slots[i].record >= 0) FillEntry((*objects)[i], _slots[i], i);
        BreakParentCycles();
        if (_kind == SceneCompiler::Kind::Template) KeepOneRoot();
        return _data;
    }

private:
    // ---- messages ------------------------------------------------------------

    void Error(const std::string& where, const std::string& what) const {
        Debug::LogError(*_source + ": " + where + (where.empty() ? "" : ": ") + what);
    }
    // Built from the raw JSON, because in the first pass no record has been filled yet. Without an
    // integer id it falls back to the array position.
    std::string EntryName(const Json& entry, std::size_t index) const {
        std::string text = "object";
        if (auto it = entry.find("name"); it != entry.end() && it->is_string()) text += " '" + it->get<std::string>() + "'";
        if (auto it = entry.find("id"); it != entry.end() && it->is_number_integer())
            text += " (id " + std::to_string(it->get<long long>()) + ")";
        else
            text += " (entry " + std::to_string(index) + ")";
        return text;
    }

    // ---- pass 1: one record (or a template's records) per entry -----------------

    const Json* ObjectList() const {
        // Each null return has logged its own error, so Run adds none and hands back empty data.
        if (!_document.is_object()) {
            Error("", "expected a JSON object with an \"objects\" array, found " + JsonKind(_document));
            return nullptr;
        }
        auto it = _document.find("objects");
        if (it == _document.end()) {
            // A misspelt key would otherwise load as an empty scene in silence.
            Error("", "no \"objects\" array; nothing is loaded from this file");
            return nullptr;
        }
        if (!it->is_array()) {
            Error("'objects'", "expected an array, found " + JsonKind(*it));
            return nullptr;
        }
        return &*it;
    }

    // Each early return leaves the slot at -1. A duplicate or malformed id does not reject the
    // entry: the object is still made, only nothing can refer to it.
    void ReserveEntry(const Json& entry, std::size_t index) {
        if (!entry.is_object()) {
            Error("entry " + std::to_string(index), "expected an object, found " + JsonKind(entry));
            return;
        }
        long long id = 0;   // 0: no id, the object cannot be referenced
        if (auto it = entry.find("id"); it != entry.end()) {
            if (it->is_number_integer() && it->get<long long>() != 0) id = it->get<long long>();
            else Error(EntryName(entry, index), "'id': expected a non-zero integer, found " + it->dump());
        }
        if (id != 0 && _ids.count(id)) {
            Error(EntryName(entry, index), "'id': used by an earlier object; references go to the first");
            id = 0;
        }
        EntrySlot& slot = _slots[index];
        // Checked before anything is appended, and reported once, however many entries follow.
        if (_data->objects.size() >= SceneCompiler::kMaxObjects) {
            if (!_reportedFull)
                Error(EntryName(entry, index), "the file makes more than " + std::to_string(SceneCompiler::kMaxObjects) +
                                                   " objects; this entry and the rest are left out");
            _reportedFull = true;
            return;
        }
        if (entry.contains("prefab")) {
            slot.nested = true;
            slot.record = ExpandTemplate(entry, index);
        } else {
            // The index is taken just before the append, so it equals the new record's position.
            // It need not match the entry index: after a template of 4 records in entry 0, entry 1
            // lands in record 4.
            slot.record = static_cast<int>(_data->objects.size());
            ObjectRecord& record = _data->objects.emplace_back();
            record.source = _source;
            record.fileId = static_cast<int>(id);
        }
        // For a template the outer id leads to its root record, so parents and references naming
        // that id reach the nested root.
        if (id != 0 && slot.record >= 0) _ids[id] = slot.record;
    }

    // Copies a compiled template's records in place; returns its root record.
    int ExpandTemplate(const Json& entry, std::size_t index) {
        // Every check comes before the first copy, so a -1 return means no record was added. The
        // caller then leaves the id unmapped, and references to it are reported as unknown.
        const Json& path = entry["prefab"];
        if (!path.is_string() || path.get<std::string>().empty()) {
            Error(EntryName(entry, index), "'prefab': expected a template path, found " + path.dump());
            return -1;
        }
        const std::string resourcePath = path.get<std::string>();
        // Must precede the load, which would otherwise try to compile a file already in progress.
        // If A contains B and B contains A, the stack is A, B when B asks for A, and A is found.
        if (SceneCompiler::IsCompiling(SceneCompiler::TemplateSource(resourcePath))) {
            Error(EntryName(entry, index), "template '" + resourcePath + "' contains itself; not expanded");
            return -1;
        }
        // The stack already includes the file now being compiled, so the size counts that file and
        // those around it.
        if (CompilingStack().size() >= SceneCompiler::kMaxTemplateDepth) {
            Error(EntryName(entry, index), "template '" + resourcePath + "' would nest templates more than " +
                                               std::to_string(SceneCompiler::kMaxTemplateDepth) + " deep; not expanded");
            return -1;
        }
        // Asked separately so that the message can tell a missing template from one that exists
        // but failed to load.
        const bool exists = Resources::Exists(resourcePath);
        const Prefab* prefab = exists ? Resources::Load<Prefab>(resourcePath) : nullptr;
        const SceneData* nested = prefab ? prefab->data().get() : nullptr;
        if (!nested || nested->FirstRoot() < 0) {
            // The template's own errors, naming its file, came first.
            const char* why = !exists ? "not found" : !prefab ? "could not be read" : "is empty";
            Error(EntryName(entry, index), "template '" + resourcePath + "' " + why + "; not expanded");
            return -1;
        }
        // A template is taken whole or not at all, since part of one could leave parent and
        // reference indices pointing at records that were never copied.
        if (_data->objects.size() + nested->objects.size() > SceneCompiler::kMaxObjects) {
            Error(EntryName(entry, index), "template '" + resourcePath + "' (" + std::to_string(nested->objects.size()) +
                                               " objects) would make the file more than " +
                                               std::to_string(SceneCompiler::kMaxObjects) + " objects; not expanded");
            _reportedFull = true;
            return -1;
        }
        // The number of records already present is the shift for every index in the copy. With 3
        // present, a child whose parent is 0 gets parent 3, while a parent of -1 stays a root.
        const int offset = static_cast<int>(_data->objects.size());
        for (const ObjectRecord& source : nested->objects) {
            ObjectRecord& copy = _data->objects.emplace_back(source);
            if (copy.parent >= 0) copy.parent += offset;
            for (ComponentRecord& component : copy.components)
                for (FieldRecord& field : component.fields) {
                    // Building the template itself may have set this mark; the copy starts afresh,
                    // so its fields are tried and reported on their own.
                    field.failed = false;
                    OffsetLocals(field.value, offset);
                }
        }
        // The template's root need not be its record 0, so its position is added to the shift.
        return offset + nested->FirstRoot();
    }

    // ---- pass 2: properties, components, fields ------------------------------------

    void FillEntry(const Json& entry, const EntrySlot& slot, std::size_t index) {
        // The reference stays valid because the second pass adds no records, so the vector does
        // not reallocate.
        ObjectRecord& record = _data->objects[static_cast<std::size_t>(slot.record)];
        if (slot.nested) {
            // Messages about the entry name the outer file's object; the
            // template's own records keep naming the template file.
            const std::string where = EntryName(entry, index);
            // Apart from "id" and "prefab", only "parent" and "overrides" change a nested entry's
            // records; a "name" beside them serves just the messages.
            record.parent = ResolveParent(entry, where, slot.record);
            ApplyOverrides(entry, record, where);
            return;
        }
        if (auto it = entry.find("name"); it != entry.end()) {
            if (it->is_string()) record.name = it->get<std::string>();
            else Error(DescribeRecord(record), "'name': expected a string, found " + JsonKind(*it));
        }
        // Taken after the name is read, so that later messages can include it.
        const std::string where = DescribeRecord(record);
        record.parent = ResolveParent(entry, where, slot.record);
        ReadProperties(entry, record, where);
        if (auto it = entry.find("transform"); it != entry.end()) ReadTransform(*it, record, where);
        if (auto it = entry.find("components"); it != entry.end()) ReadComponents(*it, record);
    }

    // A missing, null or 0 parent means a root and is no error. Only an object naming itself is
    // caught here; longer loops need all parents in place and are left to BreakParentCycles.
    int ResolveParent(const Json& entry, const std::string& where, int self) const {
        auto it = entry.find("parent");
        if (it == entry.end() || it->is_null()) return -1;
        if (!it->is_number_integer()) {
            Error(where, "'parent': expected an object id, found " + it->dump() + "; placed at the root");
            return -1;
        }
        const long long id = it->get<long long>();
        if (id == 0) return -1;
        auto found = _ids.find(id);
        if (found == _ids.end() || found->second == self) {
            Error(where, "'parent': no other object with id " + std::to_string(id) + " in this file; placed at the root");
            return -1;
        }
        return found->second;
    }

    // name (overrides only), active, layer, tag.
    void ReadProperties(const Json& from, ObjectRecord& record, const std::string& where) const {
        // The name is handled by the callers. A bad value is logged and the record keeps what it
        // had: the default for a plain object, the template's value for an override.
        if (auto it = from.find("active"); it != from.end()) {
            if (it->is_boolean()) record.active = it->get<bool>();
            else Error(where, "'active': expected a bool, found " + JsonKind(*it));
        }
        if (auto it = from.find("layer"); it != from.end()) {
            // The range is tested on the 64-bit value before narrowing; 4294967299 cut to 32 bits
            // would be 3 and pass as a valid layer.
            if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= 31) record.layer = it->get<int>();
            else Error(where, "'layer': expected an integer 0..31, found " + it->dump());
        }
        if (auto it = from.find("tag"); it != from.end()) {
            if (it->is_string()) record.tag = it->get<std::string>();
            else Error(where, "'tag': expected a string, found " + JsonKind(*it));
        }
    }

    void ReadTransform(const Json& transform, ObjectRecord& record, const std::string& where) const {
        if (!transform.is_object()) {
            Error(where, "'transform': expected an object, found " + JsonKind(transform));
            return;
        }
        FieldReadContext plain;
        std::string error;
        // Returns true only if the key was present and decoded. It reads into a copy, so a failed
        // read cannot leave the record's value half changed.
        auto read = [&](const char* key, auto& out) {
            auto it = transform.find(key);
            if (it == transform.end()) return false;
            using V = std::decay_t<decltype(out)>;
            V value = out;
            if (!FieldCodec<V>::Read(*it, value, plain, error)) {
                Error(where, std::string("'transform.") + key + "': " + error);
                return false;
            }
            out = value;
            return true;
        };
        read("position", record.position);
        // Euler angles count only when "rotation" is absent or unreadable; if both are given and
        // valid, "rotation" wins.
        if (!read("rotation", record.rotation)) {
            Vector3 euler{};
            if (read("euler", euler)) record.rotation = Quaternion::Euler(euler);
        } else {
            // Hand-written values are rarely of unit length; a quaternion of length 2 is scaled to
            // length 1 here.
            record.rotation = record.rotation.normalized();
        }
        read("scale", record.scale);
    }

    // A bad entry is skipped and the others are kept, so positions in record.components can differ
    // from those in the file. Messages use the file's position. Repeated types are allowed and
    // each makes its own record.
    void ReadComponents(const Json& list, ObjectRecord& record) {
        if (!list.is_array()) {
            Error(DescribeRecord(record), "'components': expected an array, found " + JsonKind(list));
            return;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& entry = list[i];
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                Error(DescribeRecord(record), "component " + std::to_string(i) + ": expected an object with a \"type\" name");
                continue;
            }
            ComponentRecord component;
            component.typeName = entry["type"].get<std::string>();
            const std::string where = DescribeRecord(record) + ": component '" + component.typeName + "'";
            component.type = ResolveComponentType(component.typeName, where);
            // AddField looks fields up through component.type, so an entry without a resolved type
            // has to be dropped before its fields are read.
            if (!component.type) continue;
            if (auto it = entry.find("enabled"); it != entry.end()) {
                if (it->is_boolean()) component.enabled = it->get<bool>();
                else Error(where, "'enabled': expected a bool, found " + JsonKind(*it));
            }
            if (auto it = entry.find("fields"); it != entry.end()) {
                if (it->is_object()) {
                    for (const auto& [name, value] : it->items()) AddField(component, name, value, where);
                } else {
                    Error(where, "'fields': expected an object, found " + JsonKind(*it));
                }
            }
            record.components.push_back(std::move(component));
        }
    }

    // Tests run from general to specific and log one reason at most. Transform is let through even
    // if abstract, because the builder maps it to the transform each object already has and never
    // creates one.
    const TypeInfo* ResolveComponentType(const std::string& name, const std::string& where) const {
        const TypeInfo* type = TypeRegistry::Find(name);
        if (!type) Error(where, "unknown type");
        else if (!type->IsA(Component::StaticType())) Error(where, "not a component type");
        else if (type->IsAbstract() && type != &Transform::StaticType()) Error(where, "abstract type; it cannot be created");
        else return type;
        return nullptr;
    }

    // Adds or replaces a field value; refs are rewritten against this file's ids.
    void AddField(ComponentRecord& component, const std::string& name, const Json& value, const std::string& where) const {
        const std::string fieldWhere = where + ": field '" + name + "'";
        const FieldInfo* field = component.type->FindField(name);
        if (!field) {
            Error(fieldWhere, "unknown field");
            return;
        }
        // Works on a copy, as the document is const and RewriteRefs may have changed some elements
        // before it fails. On failure nothing is stored, and a value set earlier stays.
        Json rewritten = value;
        std::string error;
        if (!RewriteRefs(rewritten, error)) {
            Error(fieldWhere, error);
            return;
        }
        // The new value replaces the old one whole, without merging members: overriding {"x": 1,
        // "y": 2} with {"x": 5} leaves just {"x": 5}.
        for (FieldRecord& existing : component.fields)
            if (existing.field == field) {
                existing.value = std::move(rewritten);
                return;
            }
        component.fields.push_back({field, std::move(rewritten), false});
    }

    // Replaces each {"ref": id} at any depth by the index form, stopping at the first error. If id
    // 12 is record 4, {"ref": 12, "index": 1} becomes {"$local": 4, "index": 1}. Ids inside a
    // nested template are not in the map, so only its root can be reached from the outer file.
    bool RewriteRefs(Json& value, std::string& error) const {
        if (value.is_array()) {
            for (Json& element : value)
                if (!RewriteRefs(element, error)) return false;
            return true;
        }
        if (!value.is_object()) return true;
        // Checked before "ref", so an object holding both keys is refused as well.
        if (value.contains(kLocalKey)) {
            // The compiler's own form of a resolved reference; content writes {"ref": id}.
            error = std::string("the key \"") + kLocalKey + "\" is reserved; write {\"ref\": id}";
            return false;
        }
        auto ref = value.find("ref");
        if (ref == value.end()) {
            for (auto& [key, member] : value.items())
                if (!RewriteRefs(member, error)) return false;
            return true;
        }
        if (!ref->is_number_integer()) {
            error = "a reference's \"ref\" must be an object id, found " + ref->dump();
            return false;
        }
        auto found = _ids.find(ref->get<long long>());
        if (found == _ids.end()) {
            error = "no object with id " + std::to_string(ref->get<long long>()) + " in this file";
            return false;
        }
        // Built apart and moved in last, because ref and the iterators below still point into
        // value. Keys other than "component" and "index" are dropped.
        Json local = Json::object();
        local[kLocalKey] = found->second;
        if (auto it = value.find("component"); it != value.end()) local["component"] = *it;
        if (auto it = value.find("index"); it != value.end()) local["index"] = *it;
        value = std::move(local);
        return true;
    }

    // ---- nested template overrides ---------------------------------------------------

    void ApplyOverrides(const Json& entry, ObjectRecord& root, const std::string& where) {
        // Touches only the template's root record, which is already this file's own copy, so the
        // loaded template and other uses of it are unaffected.
        auto it = entry.find("overrides");
        if (it == entry.end()) return;
        const Json& overrides = *it;
        if (!overrides.is_object()) {
            Error(where, "'overrides': expected an object, found " + JsonKind(overrides));
            return;
        }
        if (auto name = overrides.find("name"); name != overrides.end()) {
            if (name->is_string()) root.name = name->get<std::string>();
            else Error(where, "'overrides.name': expected a string, found " + JsonKind(*name));
        }
        ReadProperties(overrides, root, where);
        if (auto t = overrides.find("transform"); t != overrides.end()) ReadTransform(*t, root, where);
        if (auto c = overrides.find("components"); c != overrides.end()) OverrideComponents(*c, root, where);
    }

    void OverrideComponents(const Json& components, ObjectRecord& root, const std::string& where) {
        if (!components.is_object()) {
            Error(where, "'overrides.components': expected an object {\"Type\": {fields}}, found " + JsonKind(components));
            return;
        }
        for (const auto& [typeName, fields] : components.items()) {
            const std::string componentWhere = where + ": override of component '" + typeName + "'";
            const TypeInfo* type = TypeRegistry::Find(typeName);
            // Compares exact types, not IsA, and takes the first match: of two components of one
            // type, only the first can be overridden. An unknown type matches nothing and gets its
            // own message below. Overrides never add a component.
            auto match = std::find_if(root.components.begin(), root.components.end(),
                                      [&](const ComponentRecord& c) { return type && c.type == type; });
            if (match == root.components.end()) {
                Error(componentWhere, type ? "the template's root has no such component" : "unknown type");
                continue;
            }
            if (!fields.is_object()) {
                Error(componentWhere, "expected an object of fields, found " + JsonKind(fields));
                continue;
            }
            for (const auto& [name, value] : fields.items()) AddField(*match, name, value, componentWhere);
        }
    }

    // ---- whole-file checks -------------------------------------------------------

    void BreakParentCycles() {
        // A chain without a loop ends within count steps, so one still going after that must loop.
        // With two records that are each other's parent, the walk from record 0 runs 3 steps and
        // record 0 becomes a root; record 1 then ends at it and keeps its parent. A record merely
        // hanging below a loop is cut too if it is reached before the loop is broken.
        auto& objects = _data->objects;
        const std::size_t count = objects.size();
        for (std::size_t i = 0; i < count; ++i) {
            int at = objects[i].parent;
            std::size_t steps = 0;
            while (at >= 0 && steps <= count) {
                at = objects[static_cast<std::size_t>(at)].parent;
                ++steps;
            }
            if (at >= 0) {
                Error(DescribeRecord(objects[i]), "'parent': the parent chain loops; placed at the root");
                objects[i].parent = -1;
            }
        }
    }

    // A template is one hierarchy: further roots go under the first.
    void KeepOneRoot() {
        // With the first root at 0 and others at 3 and 5, both get parent 0 and the message counts
        // 2. No loop can arise, as the first root has no parent. For an empty template the loop
        // does not run and first is not used as an index.
        const int first = _data->FirstRoot();
        int extra = 0;
        for (std::size_t i = 0; i < _data->objects.size(); ++i) {
            ObjectRecord& record = _data->objects[i];
            if (record.parent >= 0 || static_cast<int>(i) == first) continue;
            record.parent = first;
            ++extra;
        }
        if (extra > 0)
            Error("", "a template has one root object; " + std::to_string(extra) + " more placed under '" +
                          _data->objects[static_cast<std::size_t>(first)].name + "'");
    }

    // Held by reference, so the caller's document must outlive Run.
    const Json& _document;
    // Shared by the records made for this file's plain entries, so they can name it after the job
    // is gone; copied template records keep pointing at their template's name.
    std::shared_ptr<const std::string> _source;
    SceneCompiler::Kind _kind;
    std::shared_ptr<SceneData> _data;
    // Parallel to the "objects" array: slot i describes entry i.
    std::vector<EntrySlot> _slots;
    std::map<long long, int> _ids;   // file id -> record index
    bool _reportedFull = false;      // the object cap was reached and reported
};

}  // namespace

// Null means the text could not be parsed or the compile threw; a parsed document with no usable
// objects gives empty data instead.
std::shared_ptr<const SceneData> SceneCompiler::CompileText(std::string_view text, const std::string& source, Kind kind) {
    Json document;
    if (!ParseJsonDocument(text, source, document)) return nullptr;
    return Compile(document, source, kind);
}

std::shared_ptr<const SceneData> SceneCompiler::Compile(const Json& document, const std::string& source, Kind kind) {
    auto& stack = CompilingStack();
    // Pushed before the job starts, so templates expanded within it can see this file. Exceptions
    // derived from std::exception are caught before the pop, which keeps pushes and pops paired
    // for them too.
    stack.push_back(source);
    std::shared_ptr<const SceneData> result;
    try {
        result = CompileJob(document, source, kind).Run();
    } catch (const std::exception& e) {   // a library throw must not cross the loader
        Debug::LogError(source + ": could not be read: " + e.what());
    }
    stack.pop_back();
    return result;
}

// Turns "props/lamp" into "Resources/props/lamp.prefab.json". The self-containment check compares
// plain text, so a template has to be compiled under exactly this source name to be recognised.
std::string SceneCompiler::TemplateSource(std::string_view resourcePath) {
    return "Resources/" + std::string(resourcePath) + ".prefab.json";
}

bool SceneCompiler::IsCompiling(const std::string& source) {
    const auto& stack = CompilingStack();
    return std::find(stack.begin(), stack.end(), source) != stack.end();
}

}  // namespace kiln::detail
