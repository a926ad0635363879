#pragma once

#include "foundation/collections/CollectionExtensions.h"

#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/runtime/Routine.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace kiln {
class Animation;
}

/// The game's own small helpers beside the maker's `Extensions`: ground-plane
/// conversions, a colour brightener, a random enumeration member, array
/// resizing, a set-like insert, the scene build-list test and a clip player
/// on unscaled time. Main thread only.
namespace ProjectExtensions {

/// (x, y) laid onto the ground plane: (x, 0, y).
constexpr kiln::Vector3 XYtoXZ(kiln::Vector2 v) { return {v.x, 0.0f, v.y}; }
/// (x, y, z) seen from above: (x, z).
constexpr kiln::Vector2 XZtoXY(kiln::Vector3 v) { return {v.x, v.z}; }
constexpr kiln::Vector3 SetY(kiln::Vector3 v, float y) { return {v.x, y, v.z}; }

/// r, g and b moved towards 1 by `amount` clamped to [0, 1]; alpha kept.
/// 0 keeps the colour, 1 gives white.
kiln::Color Brighten(kiln::Color colour, float amount);

namespace detail {
/// The member values of a registered enumeration, ascending.
std::vector<std::int64_t> EnumValues(std::type_index type);
[[noreturn]] void ThrowNegativeLength(int length);
}  // namespace detail

/// A uniformly drawn member of the registered enumeration T (through
/// CollectionExtensions::GetRandom on its values in ascending order). T must
/// be registered with kiln::RegisterEnum (else it asserts and gives value 0).
template <class T>
T GetRandom() {
    static_assert(std::is_enum_v<T>, "ProjectExtensions::GetRandom<T> needs an enumeration");
    const std::vector<std::int64_t> values = detail::EnumValues(typeid(T));
    return static_cast<T>(CollectionExtensions::GetRandom(values));
}

/// `array` resized to `length`: the first min(old, new) elements kept and T{}
/// after them (unchanged when the length already fits). A negative length
/// is a programming error: PelkoEngine::ArgumentOutOfRange for "length".
template <class T>
std::vector<T> SetLength(std::vector<T> array, int length) {
    if (length < 0) detail::ThrowNegativeLength(length);
    if (static_cast<int>(array.size()) != length) array.resize(static_cast<std::size_t>(length));
    return array;
}

/// Appends `item` unless the list already holds an equal element.
template <class T>
void AddExclusive(std::vector<T>& list, const std::type_identity_t<T>& item) {
    if (!CollectionExtensions::Contains(list, item)) list.push_back(item);
}

/// True when a scene of the build list has a path matching
/// ".+/" + name + "." + the scene-file extension ("Scenes/Front.scene.json"
/// for "Front"; not "Scenes/FrontEnd.scene.json"). The name is matched
/// literally: characters such as '.', '+' or '(' in it have no pattern meaning.
bool IsSceneInBuild(std::string_view name);

/// Plays the default clip of `animation` on the unscaled real-time clock, so
/// it runs while the time scale is 0. Start it on a scene object
/// (StartRoutine). Steps:
///  1. the default clip's state is started (Animation::Play), progress 0;
///  2. each step (the first one included), progress grows by the real time
///     since the last step, the state's time is set to it and the pose
///     sampled at once; past the clip's length a looping state (wrap mode
///     Loop) starts over from 0 (surplus dropped), any other stops; then it
///     waits for the end of the frame;
///  3. once stopped it waits one more frame, calls `onComplete` (may be
///     empty) and ends.
/// A looping clip never completes. An absent component ends the routine
/// without a call; a component without a default clip logs an error and
/// completes at once.
kiln::Routine PlayUnscaledTime(kiln::Ref<kiln::Animation> animation, std::function<void()> onComplete);

}  // namespace ProjectExtensions
