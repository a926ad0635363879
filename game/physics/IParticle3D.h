#pragma once

#include "engine/core/math/Vector3.h"

#include "game/physics/IParticle.h"

namespace PelkoEngine::Physics {

/// A particle moving in 3D: position in metres, velocity in metres per second.
class IParticle3D : public IParticle {
public:
    virtual kiln::Vector3 _pPosition() const = 0;
    virtual void _pPosition(kiln::Vector3 value) = 0;
    virtual kiln::Vector3 _pVelocity() const = 0;
    virtual void _pVelocity(kiln::Vector3 value) = 0;
};

}  // namespace PelkoEngine::Physics
