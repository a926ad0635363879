/*
 * Binds two animation event names to the methods that raise the matching events for whoever has
 * subscribed to them.
 */
#include "game/screens/ScreenResults_AnimationEventReceiver.h"

#include "engine/core/Messages.h"

void ScreenResults_AnimationEventReceiver::Awake() {
    kiln::Messages::Register(*this, "OnShowComplete", &ScreenResults_AnimationEventReceiver::OnShowComplete);
    kiln::Messages::Register(*this, "OnPlayersPositionRevealed", &ScreenResults_AnimationEventReceiver::OnPlayersPositionRevealed);
}
