#pragma once

#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/runtime/EngineContext.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

namespace GameDefines {

/// Damage kinds of the maker's library; eDamageTypeProject continues the numbering.
enum class eDamageTypeCore : std::int32_t {
    DEFAULT = 0,
    FIRE = 1,
    BULLET = 2,
    IMPACT = 3,
    PROJECTILE = 4,
    NUM_DAMAGE_TYPES_CORE = 5,
};

enum class eDamageTypeProject : std::int32_t { MAGIC = 5, NUM_DAMAGE_TYPES_PROJECT = 6 };

/// NULL_ is registered under the name "NULL" (NULL itself is a macro).
enum class eSpawnObjectType : std::int32_t { NULL_ = 0, SOUND_EFFECT_AT_POS = 1 };

/// Project-wide constants (scene and screen names, "no value" markers,
/// fractions, animator trigger hashes, number suffixes), a few flags other
/// code sets, and small validity and formatting routines. Static only.
///
/// The flags are class-wide fields of the engine context (each run starts at the defaults). The trigger
/// hashes are set during static initialisation: read them from hooks and
/// functions, not from another file's static initialiser. Main thread only.
class GlobalDefines final {
public:
    GlobalDefines() = delete;

    static constexpr std::string_view NAME_SCENE_FRONTEND = "FrontEnd";
    static constexpr std::string_view NAME_SCENE_INLEVEL = "Game";
    static constexpr std::string_view NAME_SCREEN_LOAD_GENERIC = "ScreenLoadingGeneric";
    static constexpr std::string_view NAME_SCREEN_DEV_FRONT_END = "ScreenDevFrontEnd";
    static constexpr std::string_view NAME_SCREEN_EMPTY = "ScreenEmpty";
    static constexpr std::string_view NAME_SCREEN_INGAME = "ScreenInGame";
    static constexpr std::string_view NAME_SCREEN_RESULTS = "ScreenResults";
    static constexpr std::string_view NAME_SCREEN_FRONTEND = "ScreenFrontEnd";
    static constexpr std::string_view DEFAULT_LANGUAGE = "EN";
    static constexpr std::string_view EMPTY_STRING = "";
    static constexpr std::string_view INVALID_STRING = "INVALID";
    /// What the engine appends to the name of a copy made from a template.
    static constexpr std::string_view KILN_PREFAB_SUFFIX = "(Clone)";

    static constexpr std::int32_t INVALID_INT = 9898989;
    static constexpr std::uint32_t INVALID_UID = 9898989;
    static constexpr std::int32_t INVALID_ID = -1;
    static constexpr std::int32_t INVALID_INDEX = -1;
    static constexpr float INVALID_FLOAT = 98989896.0f;
    static constexpr float NEVER = std::numeric_limits<float>::lowest();
    static constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::max();
    static constexpr std::int32_t DEBUG_TEXT_HIEGHT = 25;
    static constexpr float QUARTER = 0.25f;
    static constexpr float HALF = 0.5f;
    static constexpr float THREE_QUARTERS = 0.75f;
    static constexpr float THIRD = 1.0f / 3.0f;
    static constexpr float TWO_THIRDS = 2.0f / 3.0f;
    static constexpr float SECONDS_MILI_TO_WHOLE = 0.001f;
    static constexpr float SPEED_SPIN_LOADERS = 270.0f;   // degrees per second

    /// kiln::Animator::StringToHash of "Show", "Hide", "Pulse", "Go", "Reveal".
    static const std::int32_t ANIMTRIG_SHOW;
    static const std::int32_t ANIMTRIG_HIDE;
    static const std::int32_t ANIMTRIG_PULSE;
    static const std::int32_t ANIMTRIG_GO;
    static const std::int32_t ANIMTRIG_REVEAL;

    static constexpr std::array<std::string_view, 24> DOUBLE_TO_STRING_VALUE_APPENDS = {
        "",   "K",  "M",  "B",  "T",  "Q",  "aa", "ab", "ac", "ad", "ae", "af",
        "ag", "ah", "ai", "aj", "ak", "al", "am", "an", "ao", "ap", "aq", "ar",
    };
    static constexpr kiln::Vector2 INVALID_VECTOR_2{9.666f, 9.666f};
    static constexpr kiln::Vector3 INVALID_VECTOR_3{9.666f, 9.666f, 9.666f};

    static inline kiln::ContextStatic<bool> _openedChestSinceNewLevelStarted{false};
    static inline kiln::ContextStatic<bool> _killSwitchRaised{false};
    static inline kiln::ContextStatic<bool> _minVersionWrong{false};
    static inline kiln::ContextStatic<bool> _lowMemGameplay{false};
    static inline kiln::ContextStatic<std::string> _urlPrivacy{"INVALID"};
    static inline kiln::ContextStatic<std::string> _urlCookies{"INVALID"};
    static inline kiln::ContextStatic<std::string> _exitAppMessage{"INVALID"};

    static bool _pUseLowMemGameplay() { return _lowMemGameplay; }
    static void _pUseLowMemGameplay(bool value) { _lowMemGameplay = value; }
    /// This project has no multiplayer.
    static constexpr bool _pProjectHasMpSupport() { return false; }

    /// False exactly for "INVALID" (ordinal); nullptr counts as valid.
    static bool IsValidString(std::string_view text) { return text != INVALID_STRING; }
    static bool IsValidString(const char* text) { return !text || IsValidString(std::string_view(text)); }
    static constexpr bool IsValidInt(std::int32_t value) { return value != INVALID_INT; }
    static constexpr bool IsValidId(std::int32_t value) { return value != INVALID_ID; }
    static constexpr bool IsValidIndex(std::int32_t value) { return value != INVALID_INDEX; }
    static constexpr bool IsValidFloat(float value) { return value != INVALID_FLOAT; }   // exact

    /// |a - b| < tolerance (strict).
    static bool IsApproximately(float a, float b, float tolerance);
    /// Each of x, y and z differs by strictly less than tolerance.
    static bool IsApproximately(kiln::Vector3 a, kiln::Vector3 b, float tolerance);

    /// The text without its U+0020 spaces; tabs and other white space stay.
    static std::string RemoveSpaces(std::string_view text);

    /// The member of the registered enumeration T whose name matches `text`
    /// ignoring case; T's value 0 for an empty text or a name T lacks (not
    /// reported). T must be registered with kiln::RegisterEnum.
    template <class T>
    static T ParseEnum(std::string_view text) {
        static_assert(std::is_enum_v<T>, "ParseEnum needs an enumeration");
        return static_cast<T>(ParseEnumValue(typeid(T), text));
    }

    /// Below 1000: the value rounded to a whole number with "," group
    /// separators (invariant; halves away from zero), then the colour tag
    /// "<#FFFFFFFF>" and the first suffix (""): 42 gives "42<#FFFFFFFF>".
    /// 1000 and above: "MAXIMUM", returned (never appended) with or without a
    /// builder. Otherwise, with `builder` the parts are appended to it and ""
    /// is returned; without, the text is returned. NaN formats as "NaN".
    static std::string DoubleToFormattedString(double value, std::string* builder = nullptr);

private:
    static std::int64_t ParseEnumValue(std::type_index type, std::string_view text);
};

}  // namespace GameDefines
