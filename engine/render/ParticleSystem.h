#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kiln {

class Camera;
class Material;

/// Where live particles are kept: Local particles move with the system's
/// object (its whole transform), World particles stay where they were born.
enum class ParticleSystemSimulationSpace : int { Local = 0, World = 1 };

/// Where new particles start and which way they fly, in the object's local
/// space (its scale ignored):
/// - Sphere: inside a ball of `radius`, flying out from its centre;
/// - Hemisphere: the half of that ball towards +z;
/// - Cone: on a disc of `radius` across the z axis, flying along +z tilted
///   outwards by up to `angle` degrees at the rim (a spray);
/// - Box: inside a box of `boxSize` centred on the object, flying along +z.
enum class ParticleSystemShapeType : int { Sphere = 0, Hemisphere = 1, Cone = 2, Box = 3 };

/// What Stop does to the particles already out.
enum class ParticleSystemStopBehavior : int { StopEmittingAndClear = 0, StopEmitting = 1 };

/// A value drawn per particle, uniformly in [min, max] (both included); a
/// constant when the two are equal. Scene files: {"min": 1, "max": 2}.
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;

    ParticleRange() = default;
    constexpr ParticleRange(float constant) : min(constant), max(constant) {}  // implicit: `startSize = 2.0f`
    constexpr ParticleRange(float low, float high) : min(low), max(high) {}
};

/// A colour drawn per particle, a uniform blend between two colours; a
/// constant when they are equal. Scene files: {"min": [r,g,b,a], "max": [...]}.
struct ParticleColorRange {
    Color min = Color::white();
    Color max = Color::white();

    ParticleColorRange() = default;
    constexpr ParticleColorRange(Color constant) : min(constant), max(constant) {}  // implicit
    constexpr ParticleColorRange(Color low, Color high) : min(low), max(high) {}
};

/// `count` particles at once when the cycle's time passes `time` (seconds
/// from the start of a cycle; a burst at 0 fires on the first simulated frame).
struct ParticleBurst {
    float time = 0.0f;
    int count = 30;
};

/// Scene files: {"type": "Cone", "radius": 1, "angle": 25, "boxSize": [1,1,1]}.
struct ParticleShape {
    bool enabled = true;          // false: every particle starts at the centre flying along +z
    ParticleSystemShapeType type = ParticleSystemShapeType::Cone;
    float radius = 1.0f;          // metres: Sphere, Hemisphere, Cone
    float angle = 25.0f;          // degrees, held to [0, 90]: Cone
    Vector3 boxSize = Vector3::one();   // metres: Box
};

/// The particle's colour over its life: the start colour times a blend from
/// `start` (at birth) to `end` (at death). Off by default.
struct ParticleColorOverLifetime {
    bool enabled = false;
    Color start = Color::white();
    Color end = Color(1.0f, 1.0f, 1.0f, 0.0f);
};

/// One live particle. Position and velocity are in the simulation space
/// (local to the system's object, or world).
struct Particle {
    Vector3 position;
    Vector3 velocity;             // metres per second
    float startLifetime = 1.0f;   // seconds
    float remainingLifetime = 1.0f;
    float size = 1.0f;            // metres, the billboard's side
    Color startColor = Color::white();
    std::uint32_t randomSeed = 0; // per particle, from the system's random stream
};

/// A particle effect simulated on the CPU and drawn as camera-facing quads.
///
/// Playback:
/// 1. Play starts a cycle of `duration` seconds at time 0 (or resumes a
///    paused system; a playing one is left alone). While playing it emits
///    `rateOverTime` particles per second and each burst when the cycle's
///    time passes the burst's. A looping system starts the next cycle at
///    the end of one; a non-looping one stops emitting at `duration` and
///    stops playing once its last particle has died.
/// 2. Stop ends emission at once (isPlaying and isEmitting turn false);
///    with StopEmitting the particles already out live on (IsAlive), with
///    StopEmittingAndClear they go. The next Play starts a new cycle.
/// 3. Pause freezes the system (no emission, no motion, no ageing); Play
///    resumes it where it was.
/// 4. Clear removes the particles, Emit(count) adds count at once, whether
///    the system plays or not (they are simulated unless paused).
/// The `withChildren` forms act on this system and on every system on the
/// object's active descendants, in hierarchy order.
///
/// Simulation: once per frame in LateUpdate, on scaled game time
/// (Time::deltaTime): a time scale of 0 freezes every system, emission
/// included. Each particle ages, falls by Physics::gravity() times
/// `gravityModifier`, moves by its velocity and dies when its lifetime is
/// used up; new particles start with their full lifetime. At most
/// `maxParticles` are alive; emission beyond that is dropped. Random values
/// come from the system's own stream, seeded from kiln::Random when the
/// component is created (or from `randomSeed` when `useAutoRandomSeed` is
/// false), so a seeded run repeats exactly.
///
/// The system stops and clears when its object is deactivated or the
/// component disabled, and plays again on enabling when `playOnAwake` is set
/// (that is also how it starts at creation).
///
/// Drawing: every camera whose culling mask holds the object's layer draws
/// each particle as a square of side `size` facing the camera (parallel to
/// its view plane), farthest first across all systems, alpha-blended,
/// depth-tested against the scene but not writing depth. The colour is the
/// particle's colour times the material's "_Color", textured by its
/// "_MainTex"; without a material, plain squares. Headless nothing is drawn
/// and the billboards are recorded the same (ParticleSystem::lastFrameBillboards).
///
/// Values from scene files are not trusted: negative or non-finite
/// durations, lifetimes, rates, sizes and counts count as 0 when used (a
/// duration of 0 as 0.0001 s); maxParticles is held to [0, 100000].
/// Main thread only.
class ParticleSystem final : public Behaviour {
    KILN_COMPONENT(ParticleSystem, Behaviour);

public:
    static constexpr int kMaxParticlesLimit = 100000;

    /// A particle as drawn by one camera in the last render phase.
    struct Billboard {
        Ref<Camera> camera;
        Ref<ParticleSystem> system;
        Vector3 center;           // world
        Vector3 corners[4];       // world: bottom left, bottom right, top right, top left as the camera sees them
        float size = 0.0f;
        Color color;              // particle colour times the material's "_Color"
        float depth = 0.0f;       // along the camera's forward axis
    };

    ParticleSystem() = default;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior stopBehavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    /// Adds `count` particles now (count <= 0: none), up to maxParticles.
    void Emit(int count);

    bool isPlaying() const { return _playing && !_paused; }
    bool isPaused() const { return _paused; }
    bool isStopped() const { return !_playing && !_paused && _particles.empty(); }
    bool isEmitting() const;
    /// Playing, paused, or with particles still out.
    bool IsAlive() const { return _playing || _paused || !_particles.empty(); }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    /// Seconds into the current cycle, in [0, duration].
    float time() const { return _time; }
    /// The live particles, oldest first. Valid until the next simulation or
    /// playback call.
    const std::vector<Particle>& particles() const { return _particles; }
    /// A particle's position in world space (whatever the simulation space).
    Vector3 WorldPosition(const Particle& particle) const;
    /// A particle's colour now: start colour times the colour over lifetime.
    Color CurrentColor(const Particle& particle) const;

    // Main settings (scene fields of the same names).
    float duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds; }
    bool looping() const { return _looping; }
    void SetLooping(bool looping) { _looping = looping; }
    bool playOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }
    ParticleRange startLifetime() const { return _startLifetime; }
    void SetStartLifetime(ParticleRange seconds) { _startLifetime = seconds; }
    ParticleRange startSpeed() const { return _startSpeed; }
    void SetStartSpeed(ParticleRange metresPerSecond) { _startSpeed = metresPerSecond; }
    ParticleRange startSize() const { return _startSize; }
    void SetStartSize(ParticleRange metres) { _startSize = metres; }
    ParticleColorRange startColor() const { return _startColor; }
    void SetStartColor(ParticleColorRange colour) { _startColor = colour; }
    float gravityModifier() const { return _gravityModifier; }
    void SetGravityModifier(float modifier) { _gravityModifier = modifier; }
    ParticleSystemSimulationSpace simulationSpace() const { return _simulationSpace; }
    /// Change it while no particles are out: live ones are read in the new space.
    void SetSimulationSpace(ParticleSystemSimulationSpace space) { _simulationSpace = space; }
    int maxParticles() const;
    void SetMaxParticles(int count) { _maxParticles = count; }

    // Emission, shape, colour over lifetime, drawing.
    float rateOverTime() const { return _rateOverTime; }
    void SetRateOverTime(float perSecond) { _rateOverTime = perSecond; }
    const std::vector<ParticleBurst>& bursts() const { return _bursts; }
    void SetBursts(std::vector<ParticleBurst> bursts) { _bursts = std::move(bursts); }
    const ParticleShape& shape() const { return _shape; }
    void SetShape(const ParticleShape& shape) { _shape = shape; }
    const ParticleColorOverLifetime& colorOverLifetime() const { return _colorOverLifetime; }
    void SetColorOverLifetime(const ParticleColorOverLifetime& fade) { _colorOverLifetime = fade; }
    /// nullptr when none (a loan).
    Material* material() const;
    void SetMaterial(Material* material);

    /// Seeds the system's stream again (and stops using an automatic seed).
    void SetRandomSeed(std::uint32_t seed);

    /// Every system enabled on an active object, in enabling order. Loans.
    static std::vector<ParticleSystem*> allParticleSystems();
    /// The billboards the last render phase drew (or would have drawn
    /// headless), camera by camera in drawing order, each camera's farthest
    /// first. Empty before the first frame, and after a frame without cameras.
    static const std::vector<Billboard>& lastFrameBillboards();

    static void Reflect(TypeBuilder<ParticleSystem>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    template <class F> void ForEachTarget(bool withChildren, F&& apply);
    void PlayOne();
    void StopOne(ParticleSystemStopBehavior stopBehavior);
    void Simulate(float dt);
    void MoveParticles(float dt);
    void RunEmission(float dt);
    void EmitBurstsBetween(float from, float to);
    void EmitOne();
    float NextRandom();           // [0, 1]
    float Draw(ParticleRange range);
    float CycleDuration() const;

    // Scene fields.
    float _duration = 5.0f;
    bool _looping = true;
    bool _playOnAwake = true;
    ParticleRange _startLifetime{5.0f};
    ParticleRange _startSpeed{5.0f};
    ParticleRange _startSize{1.0f};
    ParticleColorRange _startColor;
    float _gravityModifier = 0.0f;
    ParticleSystemSimulationSpace _simulationSpace = ParticleSystemSimulationSpace::Local;
    int _maxParticles = 1000;
    float _rateOverTime = 10.0f;
    std::vector<ParticleBurst> _bursts;
    ParticleShape _shape;
    ParticleColorOverLifetime _colorOverLifetime;
    Ref<Material> _material;
    bool _useAutoRandomSeed = true;
    std::uint32_t _randomSeed = 0;

    // Playback state.
    bool _playing = false;
    bool _paused = false;
    bool _cycleEnded = false;     // non-looping: emission is over for this play
    float _time = 0.0f;
    float _emitCarry = 0.0f;      // fraction of a particle owed by the rate
    std::uint32_t _random[4] = {};
    std::vector<Particle> _particles;
};

}  // namespace kiln
