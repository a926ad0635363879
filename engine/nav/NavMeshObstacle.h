#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/math/Vector3.h"

namespace kiln {

/// A box that cuts a hole in the nav mesh while it is active and enabled,
/// when `carving` is on, so that plans made afterwards go round it.
///
/// The box is `size` (full size) around `center`, in the object's local
/// frame; its world box follows the transform's position, scale and turn
/// about the vertical axis (pitch and roll are ignored). The hole is the box
/// widened by the agent radius of each nav mesh, and also covers floor up to
/// one agent height below the box. Carving applies before the next nav
/// query or agent update; an agent whose path ran through the changed part
/// of the mesh plans again at its next update. A carving obstacle that moves
/// more than `carvingMoveThreshold` metres (or turns more than 1 degree) is
/// carved again at its new place at the next frame; `carveOnlyStationary`
/// is kept for scene data and has no effect. Without carving the obstacle
/// does nothing (there is no avoidance between agents).
///
/// A box may touch at most 8 tiles (larger boxes carve only some of them,
/// with a warning); at most 256 boxes carve at a time (more are refused with
/// an error).
class NavMeshObstacle final : public Behaviour {
    KILN_COMPONENT(NavMeshObstacle, kiln::Behaviour);

public:
    NavMeshObstacle() = default;

    Vector3 center() const { return _center; }
    void SetCenter(Vector3 center);
    Vector3 size() const { return _size; }
    void SetSize(Vector3 size);
    bool carving() const { return _carving; }
    void SetCarving(bool carving);
    bool carveOnlyStationary() const { return _carveOnlyStationary; }
    void SetCarveOnlyStationary(bool value) { _carveOnlyStationary = value; }
    float carvingMoveThreshold() const { return _carvingMoveThreshold; }
    void SetCarvingMoveThreshold(float metres) { _carvingMoveThreshold = metres; }

    static void Reflect(TypeBuilder<NavMeshObstacle>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    /// Carves (or re-carves) the current box when active, carving and enabled; else removes it.
    void Refresh();

    Vector3 _center;
    Vector3 _size{1.0f, 1.0f, 1.0f};
    bool _carving = false;
    bool _carveOnlyStationary = true;
    float _carvingMoveThreshold = 0.1f;
};

}  // namespace kiln
