#pragma once

#include "engine/core/Object.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <vector>

class btCollisionDispatcher;

namespace kiln::detail {

struct ColliderRecord;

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
    // The two colliders' records, valid until a collider is destroyed (the
    // tracker forgets a destroyed collider's pairs; see ContactTracker::Forget).
    ColliderRecord* firstRecord = nullptr;
    ColliderRecord* secondRecord = nullptr;
    std::uint32_t sampleBegin = 0;
    std::uint32_t sampleCount = 0;
    Vector3 velocityFirst;  // of each collider's body at the start of the step
    Vector3 velocitySecond;
};

/// Turns the contact manifolds left by a step into enter, stay and exit
/// events, by comparing the touching pairs with those of the step before.
/// Pairs are keyed by creation order, so the events come out in the same
/// order on every run.
///
/// The pairs live in a table that outlasts the steps, with the touching ones
/// kept in key order: a step finds each point's pair by hashing, merges the
/// pairs that began touching into that order and lays the samples out by
/// counting. Once the buffers have grown, a step allocates nothing.
class ContactTracker {
public:
    /// Events in call order: trigger exits, collision exits, trigger enters,
    /// collision enters, trigger stays, collision stays.
    void Update(btCollisionDispatcher& dispatcher, std::vector<ContactEvent>& outEvents);
    const std::vector<ContactSample>& samples() const { return _samples; }
    /// Forgets every pair (no exits are reported for them).
    void Clear();
    /// Forgets the pairs of a collider that is going away (no exits either).
    void Forget(const ColliderRecord* collider);

    struct Pair {
        std::uint64_t seqFirst = 0;
        std::uint64_t seqSecond = 0;
        InstanceID first = 0;
        InstanceID second = 0;
        InstanceID firstBody = 0;
        InstanceID secondBody = 0;
        ColliderRecord* firstRecord = nullptr;
        ColliderRecord* secondRecord = nullptr;
        bool trigger = false;
        Vector3 velocityFirst;
        Vector3 velocitySecond;
    };

private:
    struct Slot {
        Pair pair;                // as of the last step it touched
        Pair previous;            // as of the step before, for an exit when the trigger flag flipped
        std::uint32_t stamp = 0;  // the last step it touched
        std::uint32_t count = 0;  // samples this step
        std::uint32_t begin = 0;  // first sample this step
        std::uint32_t fill = 0;
        bool fresh = false;      // began touching this step
        bool forgotten = false;  // dropped by Forget: leaves without an exit
        bool used = false;
    };
    struct Point {
        std::uint32_t slot;
        ContactSample sample;
    };

    std::uint32_t FindOrAdd(const ColliderRecord& first, const ColliderRecord& second);
    std::uint32_t Touch(ColliderRecord& first, ColliderRecord& second);
    void RemoveFromIndex(std::uint32_t slot);
    void FreeSlot(std::uint32_t slot);
    std::size_t IndexPosition(std::uint64_t seqFirst, std::uint64_t seqSecond) const;
    void GrowIndex();

    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _freeSlots;
    std::vector<std::int32_t> _index;  // open addressing: slot number, -1 empty; size a power of two
    std::size_t _indexed = 0;
    std::uint32_t _step = 0;

    std::vector<Point> _points;
    std::vector<std::uint32_t> _touching;  // slots touching after the last step, in key order
    std::vector<std::uint32_t> _next;
    std::vector<std::uint32_t> _fresh;
    std::vector<ContactSample> _samples;
    std::vector<ContactEvent> _buckets[6];
};

}  // namespace kiln::detail
