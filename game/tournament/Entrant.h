#pragma once

#include "game/tournament/eCharacterType.h"

#include "game/data/GameEnums.h"

#include <memory>
#include <string>
#include <vector>

/// One participant of a tournament, compared by identity: the tournament's
/// lists and the racing character that represents it share the one object
/// (hold it as std::shared_ptr<Entrant>). A new entrant has no name, None hat
/// and skin, Noob skill and type Player; the tournament sets every field.
class Entrant final {
public:
    std::string _name;
    eHat _hat = eHat::None;
    eSkin _skin = eSkin::None;
    eSkillLevel _skillLevel = eSkillLevel::Noob;   // meaningless for the player
    eCharacterType _characterType = eCharacterType::Player;
};

using EntrantList = std::vector<std::shared_ptr<Entrant>>;
