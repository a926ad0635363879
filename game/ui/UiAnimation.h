#pragma once

namespace kiln {
class Animation;
}

/// Legacy animations of the screens, which may be unset or have no clip yet
/// (screen data): then nothing plays and nothing is logged.
namespace UiAnimation {

bool HasClip(const kiln::Animation* animation);
/// Rewind and play, when there is something to play.
void Replay(kiln::Animation* animation);
/// Whether it is playing now (false without a clip).
bool IsPlaying(const kiln::Animation* animation);

}  // namespace UiAnimation
