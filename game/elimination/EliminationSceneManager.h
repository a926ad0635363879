#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/runtime/Routine.h"

#include <vector>

namespace kiln {
class Camera;
class Prefab;
class Transform;
}  // namespace kiln
class Character;
class PodiumPosition;

/// Runs the elimination scene: every entrant still in or eliminated in this
/// stage stands on its podium (podium i for the i-th entrant of the
/// tournament), the camera starts close on the player and pulls back, the
/// counter overlay shows, the characters eliminated in this stage are sprung
/// off one after another, the survivors dance, and when one entrant is left
/// the camera closes in on the winner, who catches the trophy. Then the
/// results screen shows.
///
/// The sequence always reaches the results: missing podiums, a missing
/// character template or camera skip their part with a warning, and a trophy
/// catch that never reports back is given up after TROPHY_CATCH_TIMEOUT.
/// Main thread only.
///
/// Editor-set fields: `_characterPrefab`, `_podiumPositions`, `_camera`.
class EliminationSceneManager final : public kiln::Behaviour {
    KILN_COMPONENT(EliminationSceneManager, kiln::Behaviour);

public:
    static constexpr const char* SCENE_NAME = "EliminationScene";
    static constexpr float INITIAL_ZOOM_OUT_DURATION = 1.0f;
    static constexpr float ZOOM_IN_ON_WINNER_DURATION = 0.5f;
    static constexpr float TROPHY_CATCH_TIMEOUT = 5.0f;

    static void Reflect(kiln::TypeBuilder<EliminationSceneManager>& type);

    /// The first podium holding that character, or nullptr. A loan.
    PodiumPosition* GetPodiumPosition(const Character* character) const;
    bool _pIsSequenceDone() const { return _sequenceDone; }

protected:
    void Start() override;

private:
    kiln::Routine Sequence();
    kiln::Routine MoveCamera(kiln::Vector3 toPosition, kiln::Quaternion toRotation, float speed);
    void PlaceCharacters();
    void ShowResults();
    kiln::Transform* CameraTransform() const;

    kiln::Ref<kiln::Prefab> _characterPrefab;
    std::vector<kiln::Ref<PodiumPosition>> _podiumPositions;
    kiln::Ref<kiln::Camera> _camera;
    kiln::Vector3 _initCamPos;
    kiln::Quaternion _initCamRot;
    bool _sequenceDone = false;
};
