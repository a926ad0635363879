#pragma once

namespace PelkoEngine {

/// When a component initialises itself: at creation (AWAKE), before its first
/// frame (START), only when told (MANUAL), or as a start-up job driven
/// through an InitialisationProxy (INIT_FACADE). Registered for scene files
/// as "PelkoEngine.EInitializeType".
enum class EInitializeType : int {
    AWAKE = 0,
    START = 1,
    MANUAL = 2,
    INIT_FACADE = 3,
};

}  // namespace PelkoEngine
