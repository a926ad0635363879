#pragma once

namespace KnowledgeSystem {

/// Where a vision sense for perception memories will go; nothing senses by
/// it yet (memories fill their entries themselves).
class SenseVisionBase {
public:
    SenseVisionBase() = default;
};

}  // namespace KnowledgeSystem
