#pragma once

namespace kiln::detail {

// The platform stand-ins' per-frame work, run by the engine's frame list
// (engine/FrameOrder.cpp): each delivers the answers and events that are due.
void RunAndroidAnswers();
void RunAdMediationEvents();
void RunAttributionAnswers();
void RunNotificationDeliveries();
void WriteNotificationsFile();   // once, at the frame's end, when the frame changed them
void RunSocialAnswers();
void RunWebPageMessages();

}  // namespace kiln::detail
