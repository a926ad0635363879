#pragma once

namespace KnowledgeSystem {

/// Where a touch sense for perception memories will go; nothing senses by
/// it yet (memories fill their entries themselves).
class SenseTouchBase {
public:
    SenseTouchBase() = default;
};

}  // namespace KnowledgeSystem
