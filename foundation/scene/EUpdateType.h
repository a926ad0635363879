#pragma once

namespace PelkoEngine {

/// Which engine update drives a component's per-frame work: the frame update,
/// the physics step, the update after all frame updates, or only the owner's
/// own calls. Registered as "PelkoEngine.EUpdateType".
enum class EUpdateType : int {
    UPDATE = 0,
    FIXED_UPDATE = 1,
    LATE_UPDATE = 2,
    MANUAL = 3,
};

}  // namespace PelkoEngine
