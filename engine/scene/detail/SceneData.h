#pragma once

#include "engine/core/TypeInfo.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace kiln::detail {

// The compiled form of a scene or template file: every type and field looked
// up once, references inside the file turned into record indices, nested
// templates expanded in place. Building objects from it parses no text.

/// A reference inside the data: {"$local": recordIndex} with the file's
/// optional "component" (type name) and "index" (n-th component of that type).
inline constexpr const char* kLocalKey = "$local";

struct FieldRecord {
    const FieldInfo* field = nullptr;
    Json value;
    /// Set once a read of this value failed and was reported, so a cached
    /// template reports a bad field once, not at every copy.
    mutable bool failed = false;
};

struct ComponentRecord {
    const TypeInfo* type = nullptr;      // a concrete component type (or Transform)
    std::string typeName;                // as written, for messages
    bool enabled = true;
    std::vector<FieldRecord> fields;
};

struct ObjectRecord {
    std::shared_ptr<const std::string> source;   // file the record came from, for messages
    int fileId = 0;                      // id in that file; 0: none given
    std::string name = "GameObject";
    int parent = -1;                     // record index; -1: a root of the data
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    Vector3 position{};
    Quaternion rotation = Quaternion::identity();
    Vector3 scale{1.0f, 1.0f, 1.0f};
    std::vector<ComponentRecord> components;
};

struct SceneData {
    std::string source;                  // "Scenes/Boot.scene.json", "Resources/Car.prefab.json"
    std::vector<ObjectRecord> objects;   // in file order
    /// Index of the first root record, or -1 when empty.
    int FirstRoot() const {
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (objects[i].parent < 0) return static_cast<int>(i);
        return -1;
    }
};

/// "object 'Name' (id 3)" for messages.
std::string DescribeRecord(const ObjectRecord& record);

}  // namespace kiln::detail
