#pragma once

namespace PelkoEngine::Physics {

/// A point mass seen through the few values the particle helpers need. A
/// particle that forces must not move reports an inverse mass of 0 (and, by
/// convention, a mass of +infinity); no helper tests a flag, they all rely on
/// the inverse mass. Speeds in metres per second, masses in kilograms.
class IParticle {
public:
    virtual ~IParticle() = default;

    virtual float _pMass() const = 0;
    virtual float _pInvMass() const = 0;
    virtual float _pSpeed() const = 0;
    /// Keeps the direction of motion; a particle at rest stays at rest.
    virtual void _pSpeed(float value) = 0;
};

}  // namespace PelkoEngine::Physics
