/*
 * Walks the shared list of characters and gives each a look and behaviour picked from its index by
 * remainders. Awake can first start a test tournament, Start dresses the racers, the first Update
 * switches on their markers and FixedUpdate keeps shoving some of them. With _poses off, only the
 * tournament and the dressing remain.
 */
#include "game/debug/CharacterLineup.h"

#include "engine/core/FieldCodec.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Time.h"

#include "game/character/Character.h"
#include "game/character/OverHeadMarker.h"
#include "game/data/GameData.h"
#include "game/tournament/Tournament.h"
#include "game/tournament/TournamentManager.h"

void CharacterLineup::Reflect(kiln::TypeBuilder<CharacterLineup>& type) {
    type.Field("_poses", &CharacterLineup::_poses).Field("_testTournamentEntrants", &CharacterLineup::_testTournamentEntrants);
}

void CharacterLineup::Awake() {
    if (_testTournamentEntrants <= 0) return;
    TournamentManager::SetUpTestTournament(eTournament::Ballmageddon, _testTournamentEntrants, _testTournamentEntrants, true);
    if (Tournament* tournament = TournamentManager::_pActiveTournament()) tournament->StartStage();
}

void CharacterLineup::Start() {
    // There are 14 hats counting None but 11 skins without it, hence the + 1 where the skin is
    // chosen. Racer 14 is back at hat 0 and wears skin 14 % 11 + 1 = 4.
    constexpr int kHats = static_cast<int>(eHat::VisorCap) + 1;
    constexpr int kSkins = static_cast<int>(eSkin::Blue);
    const GameData* data = GameData::_pInstance();
    int i = 0;
    for (const kiln::Ref<Character>& ref : Character::_pAllCharacters()) {
        Character* character = ref.Get();
        if (!character) continue;
        const auto hat = static_cast<eHat>(i % kHats);
        character->_pHat(hat);
        character->_pName(GameEnums::NameOf(hat));
        if (data) character->_pColor(data->GetSkinData(static_cast<eSkin>(i % kSkins + 1))._color);
        // Racers 1, 4, 7 and so on dance while 2, 8, 14 and so on sulk. The remainders cannot
        // coincide, so no racer is told to do both.
        if (_poses && i % 3 == 1) character->Dance(0.5f);
        if (_poses && i % 6 == 2) character->Sulk();
        ++i;
    }
}

// After the markers' own first frame, which hides their indicators until a race starts.
void CharacterLineup::Update() {
    if (_markersShown || !_poses) return;
    // Set before the loop, so the markers get a single pass even if the list is still empty.
    _markersShown = true;
    constexpr int kQualifying = 3;
    int i = 0;
    for (const kiln::Ref<Character>& ref : Character::_pAllCharacters()) {
        Character* character = ref.Get();
        if (!character) continue;
        if (auto* marker = dynamic_cast<OverHeadMarker*>(character->_pOverHeadMarker())) {
            marker->GameController_OnStartRace();
            marker->ShowPosition(i, kQualifying);
        }
        ++i;
    }
}

void CharacterLineup::FixedUpdate() {
    // _nextShove starts at 0, so the first shove comes with the first physics step; later ones are
    // at least SHOVE_PERIOD apart.
    if (!_poses || kiln::Time::time() < _nextShove) return;
    _nextShove = kiln::Time::time() + SHOVE_PERIOD;
    int i = 0;
    for (const kiln::Ref<Character>& ref : Character::_pAllCharacters()) {
        Character* character = ref.Get();
        if (character && i % 4 == 3) character->AddForce({_shoveSign * SHOVE_IMPULSE, 0, 0}, kiln::ForceMode::Impulse);
        ++i;
    }
    // Flipped after the loop so that all racers shoved in one round go the same way and the next
    // round pushes them back.
    _shoveSign = -_shoveSign;
}
