/*
 * Ties the enumeration to its names twice, in a registered table and in ToString; a new member has
 * to be added to both.
 */
#include "services/analytics/EGlobalDataHandling.h"

#include "engine/core/FieldCodec.h"

namespace PelkoEngine::Analytics {

namespace {
// The constant exists for its initialiser, which registers the names during static initialisation.
const bool kGlobalDataHandlingRegistered =
    kiln::RegisterEnum<EGlobalDataHandling>("EGlobalDataHandling", {{"NONE", 0}, {"SET_ONE", 1}, {"SET_ALL", 2}});
}  // namespace

std::string ToString(EGlobalDataHandling handling) {
    switch (handling) {
        case EGlobalDataHandling::NONE:
            return "NONE";
        case EGlobalDataHandling::SET_ONE:
            return "SET_ONE";
        case EGlobalDataHandling::SET_ALL:
            return "SET_ALL";
    }
    // Reached only by a value cast from outside the enumeration: 7 gives "7".
    return std::to_string(static_cast<std::int32_t>(handling));
}

}  // namespace PelkoEngine::Analytics
