#pragma once

#include "game/data/GameEnums.h"

#include <string>

/// The game's analytics events over PelkoEngine::Analytics::AnalyticsFacade:
/// one static operation per event. Each builds a fresh dictionary (keys in
/// the order listed) and hands it to CustomEvent on the live facade; with no
/// live facade it does nothing at all, without a message. The facade's queue
/// is never used, so an event before the analytics start-up job finished is
/// refused by the facade (its error) and lost. Main thread only.
class ProjectAnalyticsFacade final {
public:
    ProjectAnalyticsFacade() = delete;

    /// "LeveledUp": "Level" = levelZeroBased + 1.
    static void OnLevelUp(int levelZeroBased);
    /// "LevelComplete": "LevelNum" = levelNumber, "Position" =
    /// positionZeroBased + 1, "DidQualify".
    static void OnLevelComplete(int levelNumber, int positionZeroBased, bool didQualify);
    /// "RewardVideoWatched": "placement", "wasRewarded".
    static void OnRewardVideoWatched(const std::string& placementID, bool wasRewarded);
    /// "UserChangedHat": "hat" = the member's name (None included).
    static void OnUserChangedHat(eHat hatID);
    /// "UserChangedSkin": "skin" = the member's name.
    static void OnUserChangedSkin(eSkin skinID);
    /// "GoToCloset" and "GoToLuckyDip", each with an empty dictionary (not null).
    static void OnGoToCloset();
    static void OnGoToLuckyDip();
};
