/*
 * Checks once at start that the surface on the same object holds mesh data, and has it built if
 * not. The surface is looked up at each use, and a failure ends in an error log.
 */
#include "game/course/CourseNavMesh.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/SceneManager.h"

#include <string>

namespace {
constexpr const char* LOG_TAG = "[CourseNavMesh] ";
}

void CourseNavMesh::Reflect(kiln::TypeBuilder<CourseNavMesh>&) {}

bool CourseNavMesh::_pHasNavMesh() const {
    const kiln::NavMeshSurface* surface = gameObject().GetComponent<kiln::NavMeshSurface>();
    return surface && surface->hasData();
}

void CourseNavMesh::Start() {
    const std::string where = gameObject().scene().name() + ": " + gameObject().name();
    kiln::NavMeshSurface* surface = gameObject().GetComponent<kiln::NavMeshSurface>();
    if (!surface) {
        kiln::Debug::LogError(LOG_TAG + where + ": no NavMeshSurface beside it; the bots cannot plan a path", this);
        return;
    }
    // An existing mesh is kept. The second test looks at the outcome, since a build can end
    // without data.
    if (!surface->hasData()) surface->BuildNavMesh();
    if (!surface->hasData())
        kiln::Debug::LogError(LOG_TAG + where + ": the course has no walkable floor for the nav mesh; the bots cannot plan a path",
                              this);
}
