#pragma once

#include <optional>

/// What the last race left for the screens after it: the player's level and
/// experience when the race scene opened, the experience it awarded, the
/// player's position and the last-chance flag. They are the race
/// controller's statics; a test may stand in its own values (Override), which
/// last until cleared or the next test world.
struct LastRaceResults {
    int playerLevelOnLevelStart = 0;
    int playerXpOnLevelStart = 0;
    int lastXpRewarded = 0;
    int playerPositionZeroBased = 0;
    bool doAwardLastChanceBonus = false;

    /// The stand-in when one is set, else the race controller's values (all
    /// zero and false before any race).
    static LastRaceResults Current();
    static void Override(std::optional<LastRaceResults> results);
};
