/*
 * Places one racer per entrant on a set of points chosen by the number of entrants.
 * SpawnCharacters checks the whole set before creating anything, then Spawn builds each racer from
 * the player or bot prefab. Racers leave here with their input off; GameController::StartRace
 * turns it on. In the editor the sets are also drawn as coloured spheres.
 */
#include "game/race/StartingGrid.h"

#include "game/race/RaceLog.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Gizmos.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"

#include "game/character/Character.h"

void StartingGrid::Reflect(kiln::TypeBuilder<StartingGrid>& type) {
    type.Field("_characterPrefabPlayer", &StartingGrid::_characterPrefabPlayer)
        .Field("_characterPrefabAI", &StartingGrid::_characterPrefabAI)
        .Field("_spawnLocationGroups", &StartingGrid::_spawnLocationGroups)
        .Field("_overviewCam", &StartingGrid::_overviewCam);
}

// Built on the first call and shared by all grids; OnDrawGizmos cycles through it.
const std::array<kiln::Color, 5>& StartingGrid::_colors() {
    static const std::array<kiln::Color, 5> colors = {
        kiln::Color{1, 0, 0, 1}, kiln::Color{0, 1, 0, 1}, kiln::Color{0, 1, 1, 1}, kiln::Color{1, 0, 1, 1},
        kiln::Color{1, 0.92f, 0.016f, 1}};
    return colors;
}

kiln::Transform* StartingGrid::_pOverviewCam() const { return _overviewCam.Get(); }

std::vector<Character*> StartingGrid::SpawnCharacters(const EntrantList& entrants) {
    std::vector<Character*> spawned;
    const std::size_t n = entrants.size();
    // The index is the entrant count itself: four entrants use element 4, not 3, so the list needs
    // one more element than the largest field. A count past the end is handled like an unset
    // element.
    kiln::Transform* group = n < _spawnLocationGroups.size() ? _spawnLocationGroups[n].Get() : nullptr;
    if (!group) {
        kiln::Debug::LogError(std::string(LOG_TAG) + ": there is no set of spawn locations for " + std::to_string(n) +
                                  " players! (" + race_log::Where(*this) + ")",
                              this);
        return spawned;
    }
    // Checked up front, so a set that is too small spawns nobody instead of part of the field.
    // Extra points are allowed and stay empty.
    if (group->childCount() < static_cast<int>(n)) {
        kiln::Debug::LogError(std::string(LOG_TAG) + ": the set of spawn locations '" + group->gameObject().name() +
                                  "' has " + std::to_string(group->childCount()) + " points for " + std::to_string(n) +
                                  " players! (" + race_log::Where(*this) + ")",
                              this);
        return spawned;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::shared_ptr<Entrant>& entrant = entrants[i];
        // The point's index follows the entrant's, so a null entrant leaves its point empty: with
        // the second of three missing, points 0 and 2 are used.
        if (!entrant) continue;
        if (Character* c = Spawn(*entrant, entrant, *group->GetChild(static_cast<int>(i)))) spawned.push_back(c);
    }
    return spawned;
}

// Creates one racer and binds it to its entrant, or logs the reason and returns nullptr; the
// caller then carries on with the next entrant. Both entrant parameters refer to the same object,
// and the shared pointer is the one handed to the racer.
Character* StartingGrid::Spawn(const Entrant& entrant, const std::shared_ptr<Entrant>& shared, kiln::Transform& point) {
    // Any type other than AI takes the player prefab.
    const bool isBot = entrant._characterType == eCharacterType::AI;
    const kiln::Prefab* prefab = (isBot ? _characterPrefabAI : _characterPrefabPlayer).Get();
    const char* field = isBot ? "_characterPrefabAI" : "_characterPrefabPlayer";
    if (!prefab) {
        kiln::Debug::LogError(std::string(LOG_TAG) + ": " + field + " is not set; '" + entrant._name +
                                  "' gets no racer (" + race_log::Where(*this) + ")",
                              this);
        return nullptr;
    }
    kiln::GameObject* go = kiln::Instantiate(*prefab);
    Character* character = go ? go->GetComponent<Character>() : nullptr;
    if (!character) {
        kiln::Debug::LogError(std::string(LOG_TAG) + ": the template '" + prefab->name() + "' of " + field +
                                  " holds no Character (" + race_log::Where(*this) + ")",
                              this);
        // The copy already exists in the scene at this point, so it is removed rather than left on
        // the grid without a racer.
        if (go) kiln::Destroy(go);
        return nullptr;
    }
    character->_pEntrant(shared);
    // Without this the racer could act on input during the intro.
    if (kiln::Behaviour* input = character->_pInput()) input->SetEnabled(false);
    character->Teleport(point.position());
    return character;
}

void StartingGrid::OnDrawGizmos() {
    // An editing aid: the game's frames do not pay for 33 spheres each.
    if (!kiln::Application::isEditor()) return;
    std::size_t setGroups = 0;
    for (const kiln::Ref<kiln::Transform>& ref : _spawnLocationGroups) {
        const kiln::Transform* group = ref.Get();
        if (!group) continue;
        // Counts the sets that are filled in, not list positions, so gaps use up no colour. The
        // sixth filled set starts again with the first colour.
        kiln::Color color = _colors()[setGroups++ % _colors().size()];
        const bool active = group->gameObject().activeInHierarchy();
        // Inactive sets are drawn fainter and smaller, which keeps them apart from active ones of
        // the same colour.
        if (!active) color.a = 0.25f;
        kiln::Gizmos::SetColor(color);
        for (int i = 0; i < group->childCount(); ++i)
            kiln::Gizmos::DrawSphere(group->GetChild(i)->position(), active ? 0.2f : 0.15f);
    }
}
