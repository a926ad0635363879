#pragma once

#include <cstdint>
#include <string>

namespace PelkoEngine::Analytics {

/// How an analytics back-end wants the facade's global data. Values are fixed
/// (scene data and logs use them).
enum class EGlobalDataHandling : std::int32_t {
    NONE = 0,     // each event arrives as one dictionary: the event's data merged with the global data
    SET_ONE = 1,  // events arrive alone; global pairs come one at a time through SetGlobalData
    SET_ALL = 2,  // events arrive alone; the whole global dictionary comes through SetAllGlobalData
};

/// The member name ("NONE", "SET_ONE", "SET_ALL"); a value outside the
/// enumeration gives its number as text.
std::string ToString(EGlobalDataHandling handling);

}  // namespace PelkoEngine::Analytics
