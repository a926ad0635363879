#pragma once

namespace kiln {

/// How long the device keeps its screen on without input: the two special
/// values below, or seconds (a positive value).
///
/// On a phone the value goes to the system. On the desktop NeverSleep keeps
/// the screen saver off while a window is open and every other value gives
/// the choice back to the desktop's own setting (there is no per-program
/// time-out); headless, the value is only kept. Every test world starts
/// again from SystemSetting. Main thread only; allowed in any hook.
namespace SleepTimeout {

inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;

int value();
/// Any value is accepted; values below -2 count as SystemSetting.
void Set(int timeout);
/// True while the screen is kept on (NeverSleep is set).
bool keepsScreenOn();
/// Back to SystemSetting; test worlds call this.
void Reset();

}  // namespace SleepTimeout

}  // namespace kiln
