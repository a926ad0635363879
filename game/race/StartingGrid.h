#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"

#include "game/tournament/Entrant.h"

#include <array>
#include <vector>

namespace kiln {
class Prefab;
class Transform;
}  // namespace kiln

class Character;

/// Where a race's entrants are spawned, and where the intro pan ends.
///
/// _spawnLocationGroups[k] is the group used when k entrants race; its child
/// i is entrant i's spawn point, so group k needs at least k children. Group
/// 0 and groups for counts that never race may be left unset.
///
/// SpawnCharacters(entrants), called once by the race controller:
///  1. with n = entrants.size(): group n must be set and hold n points, else
///     one error names the scene, the object and n, and nothing is spawned;
///  2. entrant i gets a copy of the bot template (type AI) or the player
///     template, takes the entrant (name, hat, colour, type, skill), has its
///     input disabled and is teleported onto point i.
/// A template that is unset or holds no Character is an error naming it;
/// that entrant gets no racer. Main thread only.
class StartingGrid final : public kiln::Behaviour {
    KILN_COMPONENT(StartingGrid, kiln::Behaviour);   // fields: _characterPrefabPlayer, _characterPrefabAI, _spawnLocationGroups, _overviewCam

public:
    static constexpr const char* LOG_TAG = "StartingGrid";

    /// The colours of the grid's editor drawing (only where Application::
    /// isEditor(); the game never draws it), by set group (k-th set group:
    /// colour k, wrapping after the fifth).
    static const std::array<kiln::Color, 5>& _colors();

    /// Returns the racers made, in entrant order (a loan for this block).
    std::vector<Character*> SpawnCharacters(const EntrantList& entrants);
    /// Where the intro pan ends; nullptr when unset. A loan.
    kiln::Transform* _pOverviewCam() const;

    static void Reflect(kiln::TypeBuilder<StartingGrid>& type);

protected:
    void OnDrawGizmos() override;

private:
    Character* Spawn(const Entrant& entrant, const std::shared_ptr<Entrant>& shared, kiln::Transform& point);

    kiln::Ref<kiln::Prefab> _characterPrefabPlayer;
    kiln::Ref<kiln::Prefab> _characterPrefabAI;
    std::vector<kiln::Ref<kiln::Transform>> _spawnLocationGroups;
    kiln::Ref<kiln::Transform> _overviewCam;
};
