/*
 * Turns game moments into named analytics events. Each operation first checks for a live facade,
 * so no dictionary is built in vain, and then calls Send, which looks the facade up again and
 * forwards the event.
 */
#include "game/analytics/ProjectAnalyticsFacade.h"

#include "services/analytics/AnalyticsDictionary.h"
#include "services/analytics/AnalyticsFacade.h"

namespace {

using PelkoEngine::Analytics::AnalyticsDictionary;
using PelkoEngine::Analytics::AnalyticsFacade;

// The callers pass a temporary dictionary, so the address handed to CustomEvent is valid only
// until this call returns.
void Send(const std::string& eventId, const AnalyticsDictionary& data) {
    if (AnalyticsFacade* facade = AnalyticsFacade::_pInstance()) facade->CustomEvent(eventId, &data);
}

}  // namespace

void ProjectAnalyticsFacade::OnLevelUp(int levelZeroBased) {
    if (!AnalyticsFacade::_pInstance()) return;
    Send("LeveledUp", {{"Level", levelZeroBased + 1}});
}

void ProjectAnalyticsFacade::OnLevelComplete(int levelNumber, int positionZeroBased, bool didQualify) {
    if (!AnalyticsFacade::_pInstance()) return;
    // Only the position is shifted: first place arrives as 0 and is sent as 1, while levelNumber
    // goes out as given.
    Send("LevelComplete", {{"LevelNum", levelNumber}, {"Position", positionZeroBased + 1}, {"DidQualify", didQualify}});
}

void ProjectAnalyticsFacade::OnRewardVideoWatched(const std::string& placementID, bool wasRewarded) {
    if (!AnalyticsFacade::_pInstance()) return;
    Send("RewardVideoWatched", {{"placement", placementID}, {"wasRewarded", wasRewarded}});
}

void ProjectAnalyticsFacade::OnUserChangedHat(eHat hatID) {
    if (!AnalyticsFacade::_pInstance()) return;
    // Sent as the member's name, so renaming a member changes the reported value.
    Send("UserChangedHat", {{"hat", GameEnums::NameOf(hatID)}});
}

void ProjectAnalyticsFacade::OnUserChangedSkin(eSkin skinID) {
    if (!AnalyticsFacade::_pInstance()) return;
    Send("UserChangedSkin", {{"skin", GameEnums::NameOf(skinID)}});
}

void ProjectAnalyticsFacade::OnGoToCloset() {
    if (!AnalyticsFacade::_pInstance()) return;
    Send("GoToCloset", AnalyticsDictionary{});
}

void ProjectAnalyticsFacade::OnGoToLuckyDip() {
    if (!AnalyticsFacade::_pInstance()) return;
    Send("GoToLuckyDip", AnalyticsDictionary{});
}
