/*
 * Registers the platform names with their numbers during static initialisation; the table must be
 * kept in step with the enum.
 */
#include "foundation/defines/ETargetPlatform.h"

#include "engine/core/FieldCodec.h"

namespace PelkoEngine {

namespace {
const bool kRegistered = kiln::RegisterEnum<ETargetPlatform>(
    "ETargetPlatform", {{"NULL", 0}, {"STANDALONE", 1}, {"ANDROID", 2}, {"IOS", 3}, {"WEBPLAYER", 4}, {"WEBGL", 5},
                        {"WSA", 6}, {"TVOS", 7}, {"SWITCH", 8}});
}  // namespace

}  // namespace PelkoEngine
