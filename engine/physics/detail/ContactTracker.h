#pragma once

#include "engine/core/Object.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <vector>

class btCollisionDispatcher;

namespace kiln::detail {

/// One contact point of a pair, from the side of the pair's first collider.
struct ContactSample {
    Vector3 point;
    Vector3 normal;  // towards the first collider
    float separation = 0.0f;
    float impulse = 0.0f;  // along the normal, N s
};

enum class ContactPhase : std::uint8_t { Exit, Enter, Stay };

/// A pair of colliders that began, went on or ended touching in a step. The
/// first collider is the one created first; samples [first, first + count).
struct ContactEvent {
    ContactPhase phase = ContactPhase::Enter;
    bool trigger = false;
    InstanceID first = 0;
    InstanceID second = 0;
    InstanceID firstBody = 0;  // each collider's attached body (0: static)
    InstanceID secondBody = 0;
    std::uint32_t sampleBegin = 0;
    std::uint32_t sampleCount = 0;
    Vector3 velocityFirst;  // of each collider's body at the start of the step
    Vector3 velocitySecond;
};

/// Turns the contact manifolds left by a step into enter, stay and exit
/// events, by comparing the touching pairs with those of the step before.
/// Pairs are keyed by creation order, so the events come out in the same
/// order on every run.
class ContactTracker {
public:
    /// Events in call order: trigger exits, collision exits, trigger enters,
    /// collision enters, trigger stays, collision stays.
    void Update(btCollisionDispatcher& dispatcher, std::vector<ContactEvent>& outEvents);
    const std::vector<ContactSample>& samples() const { return _samples; }
    /// Forgets every pair (no exits are reported for them).
    void Clear();

    struct Pair {
        std::uint64_t seqFirst = 0;
        std::uint64_t seqSecond = 0;
        InstanceID first = 0;
        InstanceID second = 0;
        InstanceID firstBody = 0;
        InstanceID secondBody = 0;
        bool trigger = false;
        std::uint32_t sampleBegin = 0;
        std::uint32_t sampleCount = 0;
        Vector3 velocityFirst;
        Vector3 velocitySecond;
    };

private:
    struct Point {
        Pair pair;
        ContactSample sample;
    };
    struct SortKey {
        std::uint64_t seqFirst;
        std::uint64_t seqSecond;
        std::uint32_t point;  // index into _points: gather order breaks ties
    };
    void Gather(btCollisionDispatcher& dispatcher);
    void Group();

    std::vector<Point> _points;
    std::vector<SortKey> _order;
    std::vector<Pair> _previous;
    std::vector<Pair> _current;
    std::vector<ContactSample> _samples;
    std::vector<ContactEvent> _buckets[6];
};

}  // namespace kiln::detail
