#pragma once

#include "engine/core/Behaviour.h"

/// Sits next to a race scene's NavMeshSurface and makes sure the course has a
/// navigation mesh before the race: the surface builds from the walkable
/// floors (NavMeshSourceGeometry) and jump links of the loaded scene at its
/// own start or at the first path query; this checks the result once, builds
/// again if nothing was built, and reports a course without walkable floor as
/// one error naming the scene and the object, since no bot could plan on it.
class CourseNavMesh final : public kiln::Behaviour {
    KILN_COMPONENT(CourseNavMesh, kiln::Behaviour);

public:
    /// Whether the surface beside it holds a mesh; false without a surface.
    bool _pHasNavMesh() const;

    static void Reflect(kiln::TypeBuilder<CourseNavMesh>& type);

protected:
    void Start() override;
};
