#pragma once

#include "engine/scene/detail/SceneData.h"

#include "engine/core/Object.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

#include <vector>

namespace kiln {
class Transform;
}

namespace kiln::detail {

struct BuildOptions {
    int sceneHandle = 0;              // the scene new roots belong to (a parent's scene wins)
    Transform* parent = nullptr;      // the data's roots go under it, keeping their local pose
    bool setWorldPose = false;        // place the roots at this world pose instead
    Vector3 position{};
    Quaternion rotation = Quaternion::identity();
    bool cloneSuffix = false;         // name the roots "<name>(Clone)"
};

/// Makes live objects from SceneData in two phases:
///  1. with ObjectStore::loadDepth raised: every object (parented in file
///     order, inactive ones deactivated), every component (disabled ones
///     disabled) and every field, references included, so a field may name
///     an object that comes later in the file;
///  2. ObjectStore::ActivateLoaded object by object in file order: Awake and
///     OnEnable. An Awake therefore finds components whose Awake has not run.
/// A field value that cannot be read logs one error naming the file, object,
/// component and field, and the field keeps its default.
class SceneBuilder {
public:
    /// Instance ids of the new objects, in record order (some may be gone if
    /// a hook destroyed them).
    static std::vector<InstanceID> Build(const SceneData& data, const BuildOptions& options);
};

}  // namespace kiln::detail
