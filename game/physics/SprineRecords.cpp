/*
 * Describes the chain's two parameter structs to the engine's record registry, pairing each field
 * with the string name it is registered under. A function-local static guards the work, so callers
 * may repeat the call freely.
 */
#include "game/physics/SprineRecords.h"

#include "game/physics/Sprine.h"

#include "engine/core/FieldCodec.h"

namespace PelkoEngine::Physics {

bool RegisterSprineRecords() {
    // C++ initialises a local static once, even with several threads arriving together, so the
    // lambda and both registrations inside it run on the first call only.
    static const bool registered = [] {
        kiln::RegisterRecord<Sprine::NodeParameters>("PelkoEngine.Physics.Sprine.NodeParameters", [](auto& record) {
            record.Field("_radius", &Sprine::NodeParameters::_radius)
                .Field("_isKinematic", &Sprine::NodeParameters::_isKinematic);
        });
        kiln::RegisterRecord<Sprine::Parameters>("PelkoEngine.Physics.Sprine.Parameters", [](auto& record) {
            record.Field("_length", &Sprine::Parameters::_length)
                .Field("_radius", &Sprine::Parameters::_radius)
                .Field("_mass", &Sprine::Parameters::_mass)
                .Field("_bounce", &Sprine::Parameters::_bounce)
                .Field("_friction", &Sprine::Parameters::_friction)
                .Field("_stiffSpringCoeff", &Sprine::Parameters::_stiffSpringCoeff)
                .Field("_stiffDampingCoeffScale", &Sprine::Parameters::_stiffDampingCoeffScale)
                .Field("_lengthSpringCoeff", &Sprine::Parameters::_lengthSpringCoeff)
                .Field("_lengthDampingCoeffScale", &Sprine::Parameters::_lengthDampingCoeffScale)
                .Field("_nodeCount", &Sprine::Parameters::_nodeCount)
                .Field("_nodeParameters", &Sprine::Parameters::_nodeParameters);
        });
        return true;
    }();
    // True on later calls as well, so the result does not tell whether this call did the
    // registering.
    return registered;
}

}  // namespace PelkoEngine::Physics
