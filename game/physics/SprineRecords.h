#pragma once

namespace PelkoEngine::Physics {

/// Registers Sprine::Parameters and Sprine::NodeParameters as data records, so
/// components can carry a chain's parameters as template fields. Call it from
/// every Reflect that declares such a field; only the first call registers
/// (a second registration would list each field twice).
bool RegisterSprineRecords();

}  // namespace PelkoEngine::Physics
