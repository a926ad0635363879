#pragma once

#include "engine/core/math/Vector2.h"

#include "game/physics/IParticle.h"

namespace PelkoEngine::Physics {

/// A particle moving in 2D: position in metres, velocity in metres per second.
class IParticle2D : public IParticle {
public:
    virtual kiln::Vector2 _pPosition() const = 0;
    virtual void _pPosition(kiln::Vector2 value) = 0;
    virtual kiln::Vector2 _pVelocity() const = 0;
    virtual void _pVelocity(kiln::Vector2 value) = 0;
};

}  // namespace PelkoEngine::Physics
