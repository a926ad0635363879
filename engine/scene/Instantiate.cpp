/*
 * Makes copies by building them from compiled scene data, whatever the original is. A Prefab
 * already holds that data, while a live object is written out by HierarchyWriter and compiled as a
 * template on each call. The overloads differ in the parent and pose they put into BuildOptions,
 * and all of them end in BuildCopy.
 */
#include "engine/scene/Instantiate.h"

#include "engine/scene/Prefab.h"
#include "engine/scene/detail/HierarchyWriter.h"
#include "engine/scene/detail/SceneBuilder.h"
#include "engine/scene/detail/SceneCompiler.h"

#include "engine/core/Transform.h"
#include "engine/core/detail/ObjectStore.h"

namespace kiln {

namespace {

GameObject* BuildCopy(const std::shared_ptr<const detail::SceneData>& data, detail::BuildOptions options) {
    // The shared pointer keeps the data alive even if a hook destroys the template.
    if (!data) return nullptr;
    const int root = data->FirstRoot();
    if (root < 0) return nullptr;
    options.sceneHandle = detail::ObjectStore::Get().activeSceneHandle;
    options.cloneSuffix = true;
    const std::vector<InstanceID> ids = detail::SceneBuilder::Build(*data, options);
    // `ids` is indexed like the data's objects. The root is looked up by id because hooks run
    // during Build and can destroy it.
    return static_cast<GameObject*>(detail::FindLive(ids[static_cast<std::size_t>(root)]));
}

std::shared_ptr<const detail::SceneData> CompileLive(const GameObject& original) {
    if (!original.IsAlive()) return nullptr;
    return detail::SceneCompiler::Compile(detail::HierarchyWriter::Write(original), "copy of " + original.ToString(),
                                          detail::SceneCompiler::Kind::Template);
}

detail::BuildOptions WorldPose(Vector3 position, Quaternion rotation, Transform* parent) {
    detail::BuildOptions options;
    options.parent = parent;
    options.setWorldPose = true;
    options.position = position;
    options.rotation = rotation;
    return options;
}

}  // namespace

GameObject* Instantiate(const Prefab& original, Transform* parent) {
    detail::BuildOptions options;
    options.parent = parent;
    return BuildCopy(original.data(), options);
}

GameObject* Instantiate(const Prefab& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return BuildCopy(original.data(), WorldPose(position, rotation, parent));
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    if (parent) {
        detail::BuildOptions options;
        options.parent = parent;
        return BuildCopy(CompileLive(original), options);
    }
    // Without a parent, the original's local pose would lose its meaning, so the world pose is
    // used. A child at local x 2 under an unrotated, unscaled parent at x 10 gives a copy at x 12.
    const Transform& t = original.transform();
    return BuildCopy(CompileLive(original), WorldPose(t.position(), t.rotation(), nullptr));
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return BuildCopy(CompileLive(original), WorldPose(position, rotation, parent));
}

namespace detail {

Component* MatchingComponent(const Component& originalComponent, GameObject& copy) {
    const auto& originals = originalComponent.gameObject().components();
    const auto& copies = copy.components();
    // Components are paired by position: the original's third matches the copy's third. The type
    // test gives nullptr if the two lists no longer line up.
    for (std::size_t i = 0; i < originals.size() && i < copies.size(); ++i)
        if (originals[i] == &originalComponent) return copies[i]->GetType().IsA(originalComponent.GetType()) ? copies[i] : nullptr;
    return nullptr;
}

}  // namespace detail
}  // namespace kiln
