/*
 * Registers the names and numbers of the four enumerations during static initialisation and turns
 * values back into names through the same registry. The NameOf overloads reduce their argument to
 * a type and an int and share one lookup, Name.
 */
#include "game/data/GameEnums.h"

#include "engine/core/FieldCodec.h"

#include <cstdint>
#include <typeinfo>

namespace {

// This list and the ones below repeat the header's members by hand. A member added there but not
// here would come out of NameOf as its number, which would also change any stored key built from
// the name.
const bool kHatRegistered = kiln::RegisterEnum<eHat>(
    "eHat", {{"None", 0}, {"Viking", 1}, {"SummerHat", 2}, {"Witch", 3}, {"UncleSam", 4}, {"Straw", 5},
             {"RabbitEars", 6}, {"Roman", 7}, {"Party", 8}, {"Jester", 9}, {"Crown", 10}, {"Chef", 11},
             {"Cap", 12}, {"VisorCap", 13}});
const bool kSkinRegistered = kiln::RegisterEnum<eSkin>(
    "eSkin", {{"None", 0}, {"Yellow", 1}, {"Green", 2}, {"Red", 3}, {"Purple", 4}, {"Orange", 5}, {"Black", 6},
              {"White", 7}, {"DarkBlue", 8}, {"DarkPurple", 9}, {"Pink", 10}, {"Blue", 11}});
const bool kTournamentRegistered = kiln::RegisterEnum<eTournament>(
    "eTournament",
    {{"WallDash", 0}, {"Ballmageddon", 1}, {"StickySlopes", 2}, {"LoggersSprint", 3}, {"HoleyPoley", 4}});
const bool kSkillRegistered = kiln::RegisterEnum<eSkillLevel>("eSkillLevel", {{"Noob", 0}, {"Normal", 1}, {"Pro", 2}});

std::string Name(const std::type_info& type, int value) {
    (void)kHatRegistered;
    (void)kSkinRegistered;
    (void)kTournamentRegistered;
    (void)kSkillRegistered;
    // An unregistered type and a value without a name both fall through to the number, so the
    // result is never empty.
    if (const kiln::EnumInfo* info = kiln::EnumRegistry::Find(type))
        if (const std::string* name = info->NameOf(std::int64_t{value})) return *name;
    return std::to_string(value);
}

}  // namespace

namespace GameEnums {
std::string NameOf(eHat hat) { return Name(typeid(eHat), static_cast<int>(hat)); }
std::string NameOf(eSkin skin) { return Name(typeid(eSkin), static_cast<int>(skin)); }
std::string NameOf(eTournament tournament) { return Name(typeid(eTournament), static_cast<int>(tournament)); }
std::string NameOf(eSkillLevel skillLevel) { return Name(typeid(eSkillLevel), static_cast<int>(skillLevel)); }
}  // namespace GameEnums
