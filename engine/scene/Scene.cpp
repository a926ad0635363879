// Members of kiln::Scene (engine/core/Scene.h), defined over the scene table.
#include "engine/core/Scene.h"

#include "engine/scene/detail/SceneTable.h"

#include "engine/core/GameObject.h"
#include "engine/core/detail/ObjectStore.h"

namespace kiln {

namespace {
const detail::SceneEntry* Entry(int handle) { return detail::SceneTable::Get().Find(handle); }
// Gives name() and path() a string that outlives the call, because both return a reference and
// need something to point at when the handle has no entry.
const std::string& Empty() {
    static const std::string empty;
    return empty;
}
}  // namespace

// Needs both an entry and its loaded flag, while name(), path() and buildIndex() need only the
// entry.
bool Scene::IsValid() const {
    const detail::SceneEntry* entry = Entry(_handle);
    return entry && entry->loaded;
}

const std::string& Scene::name() const {
    const detail::SceneEntry* entry = Entry(_handle);
    return entry ? entry->name : Empty();
}

const std::string& Scene::path() const {
    const detail::SceneEntry* entry = Entry(_handle);
    return entry ? entry->path : Empty();
}

int Scene::buildIndex() const {
    const detail::SceneEntry* entry = Entry(_handle);
    return entry ? entry->buildIndex : -1;
}

bool Scene::isLoaded() const { return IsValid(); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    // Roots that belong to no scene carry handle 0, so without this return a Scene with handle 0
    // would list them as its own.
    if (_handle == 0) return roots;
    for (GameObject* go : detail::ObjectStore::Get().roots())
        if (go->scene().handle() == _handle && go->IsAlive()) roots.push_back(go);
    return roots;
}

// Builds the whole root list to count it, so each call walks the roots of every scene.
int Scene::rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

}  // namespace kiln
