#pragma once

#include <string>

// The item and tournament identifiers shared by the game data, the saved
// profile, the tournament, the screens and analytics. Member names are stored
// as text in the preference store ("HatUnlocked_Viking"), so names and values
// are fixed; every enumeration is registered with the type registry.

enum class eHat : int {
    None = 0,
    Viking = 1,
    SummerHat = 2,
    Witch = 3,
    UncleSam = 4,
    Straw = 5,
    RabbitEars = 6,
    Roman = 7,
    Party = 8,
    Jester = 9,
    Crown = 10,
    Chef = 11,
    Cap = 12,
    VisorCap = 13,
};

enum class eSkin : int {
    None = 0,
    Yellow = 1,
    Green = 2,
    Red = 3,
    Purple = 4,
    Orange = 5,
    Black = 6,
    White = 7,
    DarkBlue = 8,
    DarkPurple = 9,
    Pink = 10,
    Blue = 11,
};

// The zero value is a real tournament.
enum class eTournament : int {
    WallDash = 0,
    Ballmageddon = 1,
    StickySlopes = 2,
    LoggersSprint = 3,
    HoleyPoley = 4,
};

// A bot's skill.
enum class eSkillLevel : int {
    Noob = 0,
    Normal = 1,
    Pro = 2,
};

namespace GameEnums {
/// The member name ("Viking"); a value that is no member gives its number as
/// text ("42"), so stored out-of-range values still make distinct keys.
std::string NameOf(eHat hat);
std::string NameOf(eSkin skin);
std::string NameOf(eTournament tournament);
std::string NameOf(eSkillLevel skillLevel);
}  // namespace GameEnums
