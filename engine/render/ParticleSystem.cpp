/*
 * Simulates particles on the CPU and keeps the list of enabled systems. The playback calls mostly
 * just set flags; the work happens in LateUpdate, where Simulate ages and moves the live
 * particles, then RunEmission turns elapsed time into rate and burst particles. Both of those,
 * like a direct Emit call, end in EmitOne, which enforces the particle cap and draws the starting
 * values. Scene values are stored raw and made valid where they are used. Random values come from
 * the system's own four-word stream, so the order of draws decides what a seeded run looks like.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/render/Material.h"
#include "engine/render/detail/ParticlePass.h"
#include "engine/render/detail/RenderRegistration.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/EngineContext.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

// Enabled systems in enabling order. They are held as handles, so readers must skip those that no
// longer resolve.
ContextSlot<std::vector<Ref<ParticleSystem>>> gListed;
std::vector<Ref<ParticleSystem>>& Listed() { return gListed.Get(); }

// Outside values: anything negative or not finite counts as 0.
float NonNegative(float value) { return std::isfinite(value) && value > 0.0f ? value : 0.0f; }

// A loop that wraps many cycles in one frame (a tiny duration, a huge frame)
// fires at most this many cycles' bursts.
constexpr int kMaxCyclesPerFrame = 64;
// Keeps the cycle length above zero, which std::fmod in RunEmission needs: with a divisor of 0 it
// returns NaN, and _time would stay NaN.
constexpr float kMinDuration = 0.0001f;

// Spreads one seed over the four state words. The + 1 matters: an all-zero state would make the
// generator return 0 for ever, but seed 0 gives 0, 1, 1812433254 and so on.
void SeedStream(std::uint32_t (&state)[4], std::uint32_t seed) {
    state[0] = seed;
    state[1] = state[0] * 1812433253u + 1;
    state[2] = state[1] * 1812433253u + 1;
    state[3] = state[2] * 1812433253u + 1;
}

// An xorshift step: the words slide down one place and the new last word, mixed from the oldest
// and the newest, is the result.
std::uint32_t NextInStream(std::uint32_t (&s)[4]) {
    const std::uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return s[3];
}

}  // namespace

// The strings are the keys used in scene files, so renaming one cuts off scenes that already set
// it.
void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& type) {
    type.Field("duration", &ParticleSystem::_duration)
        .Field("looping", &ParticleSystem::_looping)
        .Field("playOnAwake", &ParticleSystem::_playOnAwake)
        .Field("startLifetime", &ParticleSystem::_startLifetime)
        .Field("startSpeed", &ParticleSystem::_startSpeed)
        .Field("startSize", &ParticleSystem::_startSize)
        .Field("startColor", &ParticleSystem::_startColor)
        .Field("gravityModifier", &ParticleSystem::_gravityModifier)
        .Field("simulationSpace", &ParticleSystem::_simulationSpace)
        .Field("maxParticles", &ParticleSystem::_maxParticles)
        .Field("rateOverTime", &ParticleSystem::_rateOverTime)
        .Field("bursts", &ParticleSystem::_bursts)
        .Field("shape", &ParticleSystem::_shape)
        .Field("colorOverLifetime", &ParticleSystem::_colorOverLifetime)
        .Field("material", &ParticleSystem::_material)
        .Field("useAutoRandomSeed", &ParticleSystem::_useAutoRandomSeed)
        .Field("randomSeed", &ParticleSystem::_randomSeed);
}

// ---- Playback ------------------------------------------------------------------

template <class F>
void ParticleSystem::ForEachTarget(bool withChildren, F&& apply) {
    if (!withChildren) {
        apply(*this);
        return;
    }
    // Self first (also when the object is inactive), then the descendants.
    apply(*this);
    // The test keeps this system from being handled twice when the search returns it too.
    for (ParticleSystem* system : gameObject().GetComponentsInChildren<ParticleSystem>())
        if (system != this) apply(*system);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachTarget(withChildren, [](ParticleSystem& s) { s.PlayOne(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior stopBehavior) {
    ForEachTarget(withChildren, [stopBehavior](ParticleSystem& s) { s.StopOne(stopBehavior); });
}

// Leaves _playing alone, which is how PlayOne tells a resume from a fresh start.
void ParticleSystem::Pause(bool withChildren) {
    ForEachTarget(withChildren, [](ParticleSystem& s) { s._paused = true; });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachTarget(withChildren, [](ParticleSystem& s) { s._particles.clear(); });
}

void ParticleSystem::PlayOne() {
    _paused = false;
    // A resumed system returns here and keeps its _time and _emitCarry. So does a non-looping one
    // whose cycle has ended but whose particles are still out: it can't restart until the last has
    // died or Stop is called.
    if (_playing) return;
    _playing = true;
    _cycleEnded = false;
    _time = 0.0f;
    _emitCarry = 0.0f;
}

void ParticleSystem::StopOne(ParticleSystemStopBehavior stopBehavior) {
    _playing = false;
    _paused = false;
    if (stopBehavior == ParticleSystemStopBehavior::StopEmittingAndClear) _particles.clear();
}

// Ignores the playback flags. EmitOne checks the cap for each particle, so a count that is too
// large fills the system and the rest is dropped.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

bool ParticleSystem::isEmitting() const { return _playing && !_paused && !_cycleEnded; }

// Clamped on reading, so the field may hold any number; code that needs the cap must call this and
// not read _maxParticles.
int ParticleSystem::maxParticles() const { return std::clamp(_maxParticles, 0, kMaxParticlesLimit); }

Material* ParticleSystem::material() const { return _material.Get(); }
void ParticleSystem::SetMaterial(Material* material) { _material = material; }

// Clearing the automatic flag also makes a later Awake use this seed instead of drawing a new one.
void ParticleSystem::SetRandomSeed(std::uint32_t seed) {
    _useAutoRandomSeed = false;
    _randomSeed = seed;
    SeedStream(_random, seed);
}

// ---- Hooks ------------------------------------------------------------------------

void ParticleSystem::Awake() {
    // One draw from the shared source per system, so how many particles a
    // system emits never shifts the game's own random sequence.
    SeedStream(_random, _useAutoRandomSeed ? Random::NextUInt() : _randomSeed);
}

void ParticleSystem::OnEnable() {
    std::vector<Ref<ParticleSystem>>& listed = Listed();
    const Ref<ParticleSystem> self(this);
    if (std::none_of(listed.begin(), listed.end(), [&](const Ref<ParticleSystem>& r) { return r.IsSame(self); }))
        listed.push_back(self);
    if (_playOnAwake) PlayOne();
}

// Clears _playing so that a later OnEnable with playOnAwake starts a new cycle at time 0. The
// sweep also drops handles whose system is gone.
void ParticleSystem::OnDisable() {
    StopOne(ParticleSystemStopBehavior::StopEmittingAndClear);
    const Ref<ParticleSystem> self(this);
    std::erase_if(Listed(), [&](const Ref<ParticleSystem>& r) { return r.IsSame(self) || !r; });
}

void ParticleSystem::LateUpdate() { Simulate(Time::deltaTime()); }

std::vector<ParticleSystem*> ParticleSystem::allParticleSystems() {
    std::vector<ParticleSystem*> systems;
    for (const Ref<ParticleSystem>& ref : Listed())
        if (ParticleSystem* system = ref.Get()) systems.push_back(system);
    return systems;
}

const std::vector<ParticleSystem::Billboard>& ParticleSystem::lastFrameBillboards() {
    return detail::ParticlePass::LastFrameBillboards();
}

// ---- Simulation ---------------------------------------------------------------------

void ParticleSystem::Simulate(float dt) {
    if (_paused || !std::isfinite(dt) || dt <= 0.0f) return;
    // Moving comes before emission so that new particles keep their full lifetime and birth
    // position for the frame they appear in.
    MoveParticles(dt);
    RunEmission(dt);
    // Checked after emission, so particles from a burst at the end of the cycle keep the system
    // playing until they die.
    if (_playing && _cycleEnded && _particles.empty()) _playing = false;
}

void ParticleSystem::MoveParticles(float dt) {
    // Removal keeps the survivors in order, and EmitOne appends, so the list stays oldest first.
    std::erase_if(_particles, [dt](Particle& p) {
        p.remainingLifetime -= dt;
        return p.remainingLifetime <= 0.0f;
    });
    Vector3 gravity = Vector3::zero();
    if (_gravityModifier != 0.0f && std::isfinite(_gravityModifier)) {
        gravity = Physics::gravity() * _gravityModifier;
        // Local velocities are in the object's space, so world gravity must be turned into that
        // space before it is added.
        if (_simulationSpace == ParticleSystemSimulationSpace::Local)
            gravity = transform().InverseTransformDirection(gravity);
    }
    for (Particle& p : _particles) {
        // Velocity is updated first and the new value moves the particle: from rest, with gravity
        // -10 and dt 0.1, velocity becomes -1 and the position changes by -0.1 in the same step.
        p.velocity = p.velocity + gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
}

float ParticleSystem::CycleDuration() const { return std::max(NonNegative(_duration), kMinDuration); }

void ParticleSystem::RunEmission(float dt) {
    if (!isEmitting()) return;
    const float cycle = CycleDuration();
    const float rate = NonNegative(_rateOverTime);
    float start = _time;
    float end = _time + dt;
    if (!_looping) {
        // Only the part of the frame inside the cycle counts. With duration 5, _time 4.9 and dt
        // 0.2, the rate is applied to 0.1 s, _time rests at 5 and _cycleEnded turns true.
        const float stop = std::min(end, cycle);
        _emitCarry += rate * (stop - start);
        EmitBurstsBetween(start, end >= cycle ? cycle + 1.0f : stop);   // a burst at the very end still fires
        _cycleEnded = end >= cycle;
        _time = stop;
    } else {
        _emitCarry += rate * dt;
        // Splits the frame at each cycle end. With a cycle of 5, _time 4.9 and dt 0.2, bursts in
        // [4.9, 5) fire, then those in [0, 0.1), and _time becomes 0.1.
        for (int wraps = 0; end >= cycle && wraps < kMaxCyclesPerFrame; ++wraps) {
            EmitBurstsBetween(start, cycle);
            end -= cycle;
            start = 0.0f;
        }
        // Changes nothing unless the loop hit its limit; then it discards the remaining whole
        // cycles, whose bursts are skipped.
        end = std::fmod(end, cycle);
        EmitBurstsBetween(start, end);
        _time = end;
    }
    // Whole particles are emitted and the fraction is carried over. At 10 per second and 0.016 s
    // frames each frame adds 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
    const float whole = std::floor(_emitCarry);
    _emitCarry -= whole;
    // The limit is applied before the cast because converting a float too large for int is
    // undefined.
    Emit(static_cast<int>(std::min(whole, static_cast<float>(kMaxParticlesLimit))));
}

// Bursts whose time lies in [from, to), in list order.
void ParticleSystem::EmitBurstsBetween(float from, float to) {
    // The upper bound is excluded, so ranges that meet at a burst's time fire it once. In a
    // looping system a burst timed at or past the cycle length never fires.
    for (const ParticleBurst& burst : _bursts)
        if (burst.time >= from && burst.time < to) Emit(burst.count);
}

// Uses 23 bits, which a float holds exactly, so both 0 and 1 can come out.
float ParticleSystem::NextRandom() {
    return static_cast<float>(NextInStream(_random) & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

// Takes one number from the stream even when min equals max, so making a range constant doesn't
// shift later draws.
float ParticleSystem::Draw(ParticleRange range) { return range.min + (range.max - range.min) * NextRandom(); }

void ParticleSystem::EmitOne() {
    // Returns before any draw, so dropped particles don't advance the random stream.
    if (static_cast<int>(_particles.size()) >= maxParticles()) return;
    Particle p;
    p.startLifetime = NonNegative(Draw(_startLifetime));
    p.remainingLifetime = p.startLifetime;
    // Not held to zero or above: a negative speed sends the particle backwards along its
    // direction.
    const float speed = Draw(_startSpeed);
    p.size = NonNegative(Draw(_startSize));
    p.startColor = Color::Lerp(_startColor.min, _startColor.max, NextRandom());

    // The shape, in the object's local space.
    Vector3 position = Vector3::zero();
    Vector3 direction = Vector3::forward();
    if (_shape.enabled) {
        const float radius = NonNegative(_shape.radius);
        switch (_shape.type) {
            case ParticleSystemShapeType::Sphere:
            case ParticleSystemShapeType::Hemisphere: {
                // A uniform height z and a uniform turn give directions spread evenly over the
                // sphere. ring is the circle's radius at that height, 0.8 for z = 0.6; the max
                // guards the root against rounding below zero.
                const float z = NextRandom() * 2.0f - 1.0f;
                const float turn = NextRandom() * 2.0f * Mathf::PI;
                const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
                direction = Vector3(ring * std::cos(turn), ring * std::sin(turn), z);
                if (_shape.type == ParticleSystemShapeType::Hemisphere) direction.z = std::fabs(direction.z);
                // The cube root fills the ball evenly: the inner half of the radius holds an
                // eighth of the volume, and a draw of 0.125 gives exactly half the radius.
                position = direction * (radius * std::cbrt(NextRandom()));
                break;
            }
            case ParticleSystemShapeType::Cone: {
                const float turn = NextRandom() * 2.0f * Mathf::PI;
                const float out = std::sqrt(NextRandom());   // uniform over the disc
                // Tilt grows with distance from the axis: at angle 25, a particle halfway out (out
                // = 0.5) leans 12.5 degrees and one at the centre flies straight.
                const float tilt = std::clamp(_shape.angle, 0.0f, 90.0f) * out * Mathf::Deg2Rad;
                position = Vector3(std::cos(turn), std::sin(turn), 0.0f) * (radius * out);
                direction = Vector3(std::cos(turn) * std::sin(tilt), std::sin(turn) * std::sin(tilt), std::cos(tilt));
                break;
            }
            case ParticleSystemShapeType::Box: {
                const Vector3 size = _shape.boxSize;
                position = Vector3((NextRandom() - 0.5f) * size.x, (NextRandom() - 0.5f) * size.y,
                                   (NextRandom() - 0.5f) * size.z);
                break;
            }
        }
    }
    p.randomSeed = NextInStream(_random);

    // World particles are converted once, at birth, so later moves of the object don't carry them.
    // Local ones are stored as they are and converted by WorldPosition with the transform of the
    // moment.
    if (_simulationSpace == ParticleSystemSimulationSpace::World) {
        const Transform& t = transform();
        p.position = t.TransformPoint(position);
        p.velocity = t.TransformDirection(direction) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    _particles.push_back(p);
}

Vector3 ParticleSystem::WorldPosition(const Particle& particle) const {
    if (_simulationSpace == ParticleSystemSimulationSpace::World) return particle.position;
    return transform().TransformPoint(particle.position);
}

Color ParticleSystem::CurrentColor(const Particle& particle) const {
    if (!_colorOverLifetime.enabled) return particle.startColor;
    // Age runs from 0 at birth to 1 at death: with 2 of 5 seconds left it is 0.6, so the default
    // fade gives alpha 0.4. A zero lifetime counts as age 1, which avoids dividing by zero.
    const float age = particle.startLifetime > 0.0f ? 1.0f - particle.remainingLifetime / particle.startLifetime : 1.0f;
    return particle.startColor * Color::Lerp(_colorOverLifetime.start, _colorOverLifetime.end, age);
}

void detail::RegisterParticleSystem() {
    // The numbers here repeat the enum values in the header by hand, so a change to either must be
    // made in both.
    RegisterEnum<ParticleSystemSimulationSpace>("ParticleSystemSimulationSpace", {{"Local", 0}, {"World", 1}});
    RegisterEnum<ParticleSystemShapeType>("ParticleSystemShapeType", {{"Sphere", 0}, {"Hemisphere", 1}, {"Cone", 2}, {"Box", 3}});
    RegisterEnum<ParticleSystemStopBehavior>("ParticleSystemStopBehavior", {{"StopEmittingAndClear", 0}, {"StopEmitting", 1}});
    RegisterRecord<ParticleRange>("ParticleRange",
                                  [](auto& r) { r.Field("min", &ParticleRange::min).Field("max", &ParticleRange::max); });
    RegisterRecord<ParticleColorRange>(
        "ParticleColorRange", [](auto& r) { r.Field("min", &ParticleColorRange::min).Field("max", &ParticleColorRange::max); });
    RegisterRecord<ParticleBurst>("ParticleBurst",
                                  [](auto& r) { r.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count); });
    RegisterRecord<ParticleShape>("ParticleShape", [](auto& r) {
        r.Field("enabled", &ParticleShape::enabled)
            .Field("type", &ParticleShape::type)
            .Field("radius", &ParticleShape::radius)
            .Field("angle", &ParticleShape::angle)
            .Field("boxSize", &ParticleShape::boxSize);
    });
    RegisterRecord<ParticleColorOverLifetime>("ParticleColorOverLifetime", [](auto& r) {
        r.Field("enabled", &ParticleColorOverLifetime::enabled)
            .Field("start", &ParticleColorOverLifetime::start)
            .Field("end", &ParticleColorOverLifetime::end);
    });
}

}  // namespace kiln
