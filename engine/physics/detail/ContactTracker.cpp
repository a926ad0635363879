/*
 * Turns the contact points Bullet left after a step into exit, enter and stay events, with the
 * samples of each pair laid side by side. Update drives it: Touch finds or makes the slot of a
 * point's pair and refreshes it once per step, then a merge of the sorted new pairs into the
 * sorted old ones settles each pair's phase. Slots are passed around by number, since the slot
 * table may move in memory when it grows. They hold raw record pointers, so Forget has to run when
 * a collider goes away.
 */
#include "engine/physics/detail/ContactTracker.h"

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsRecords.h"

#include <btBulletCollisionCommon.h>

#include <tuple>

namespace kiln::detail {

namespace {

// Orders by the first creation number, then the second: (3, 9) comes before (4, 5). The merge in
// Update needs its two lists sorted by exactly this rule.
bool KeyLess(const ContactTracker::Pair& a, const ContactTracker::Pair& b) {
    return std::tie(a.seqFirst, a.seqSecond) < std::tie(b.seqFirst, b.seqSecond);
}

// Update runs after the solver has changed the velocities, so the copy taken before the step is
// read. A collider without a body counts as at rest.
Vector3 VelocityOf(const ColliderRecord& c) { return c.body ? FromBt(c.body->velocityBeforeStep) : Vector3::zero(); }

// The two numbers are not interchangeable, so callers pass the lower creation number first. They
// keep only the low bits of the result, hence the shift that folds high bits down before the last
// multiplication.
std::size_t Hash(std::uint64_t a, std::uint64_t b) {
    std::uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2));
    h ^= h >> 29;
    return static_cast<std::size_t>(h * 0xBF58476D1CE4E5B9ull);
}

constexpr std::uint32_t kNoSlot = ~0u;

}  // namespace

// Tries the certain answers first: the object's own collider, then a body's only one. Only a body
// with several children needs `part` and `index`. Null means there was no tag, no body or no
// child.
ColliderRecord* ResolveCollider(const ObjectTag* tag, int part, int index) {
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    if (tag->sole) return tag->sole;
    const BodyRecord* body = tag->body;
    if (!body || body->children.empty()) return nullptr;
    if (body->children.size() == 1) return body->children[0];
    // Part -1 with index 2 gives children[2]. With part 0 the same 2 counts triangles instead, and
    // an index past the end is no child either, so both go on to the fallbacks below.
    if (part < 0 && index >= 0 && index < static_cast<int>(body->children.size())) return body->children[index];
    for (ColliderRecord* child : body->children)
        if (child->concave) return child;
    return body->children[0];
}

void ContactTracker::Clear() {
    _slots.clear();
    _freeSlots.clear();
    _index.clear();
    _indexed = 0;
    _points.clear();
    _touching.clear();
    _next.clear();
    _fresh.clear();
    _samples.clear();
}

// Scans the whole table. The slot number is not recycled here, because the touching list still
// names it and a new pair taking it would then be listed twice.
void ContactTracker::Forget(const ColliderRecord* collider) {
    for (std::uint32_t s = 0; s < _slots.size(); ++s) {
        Slot& slot = _slots[s];
        if (!slot.used || slot.forgotten) continue;
        if (slot.pair.firstRecord != collider && slot.pair.secondRecord != collider) continue;
        // Still listed as touching: the next Update drops it without an exit.
        slot.forgotten = true;
        RemoveFromIndex(s);
    }
}

// ---- The pair table ------------------------------------------------------------

std::size_t ContactTracker::IndexPosition(std::uint64_t seqFirst, std::uint64_t seqSecond) const {
    // Returns where the pair is, or the empty place where it belongs. The index must not be empty,
    // its size must be a power of two for the mask to work, and a free place must remain or the
    // probe would not end.
    const std::size_t mask = _index.size() - 1;
    std::size_t i = Hash(seqFirst, seqSecond) & mask;
    while (_index[i] >= 0) {
        const Pair& p = _slots[static_cast<std::size_t>(_index[i])].pair;
        if (p.seqFirst == seqFirst && p.seqSecond == seqSecond) return i;
        i = (i + 1) & mask;
    }
    return i;
}

// Goes from nothing to 64 places, then doubles. Each entry is placed anew because its home depends
// on the mask, which changes with the size.
void ContactTracker::GrowIndex() {
    std::vector<std::int32_t> old;
    old.swap(_index);
    _index.assign(old.empty() ? 64 : old.size() * 2, -1);
    for (std::int32_t s : old)
        if (s >= 0) {
            const Pair& p = _slots[static_cast<std::size_t>(s)].pair;
            _index[IndexPosition(p.seqFirst, p.seqSecond)] = s;
        }
}

std::uint32_t ContactTracker::FindOrAdd(const ColliderRecord& first, const ColliderRecord& second) {
    // Keeps the index at most half full: 64 places take 32 pairs, and at the 33rd, 66 > 64 makes
    // it grow. This comes before the lookup, since growing moves the positions.
    if ((_indexed + 1) * 2 > _index.size()) GrowIndex();
    const std::size_t at = IndexPosition(first.seq, second.seq);
    if (_index[at] >= 0) return static_cast<std::uint32_t>(_index[at]);
    std::uint32_t s;
    if (!_freeSlots.empty()) {
        s = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        s = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Slot& slot = _slots[s];
    // Wipes what a recycled slot's last pair left. The stamp of 0 then makes Touch fill in the
    // rest of the pair.
    slot = Slot();
    slot.used = true;
    slot.fresh = true;
    slot.pair.seqFirst = first.seq;
    slot.pair.seqSecond = second.seq;
    _index[at] = static_cast<std::int32_t>(s);
    ++_indexed;
    _fresh.push_back(s);
    return s;
}

// Linear probing with backward-shift deletion: no tombstones.
void ContactTracker::RemoveFromIndex(std::uint32_t s) {
    const Pair& p = _slots[s].pair;
    const std::size_t mask = _index.size() - 1;
    std::size_t hole = IndexPosition(p.seqFirst, p.seqSecond);
    if (_index[hole] != static_cast<std::int32_t>(s)) return;
    _index[hole] = -1;
    --_indexed;
    // Closes the gap so that later probes do not stop early. With the hole at 2, an entry at 3
    // whose home is 2 moves back and leaves the hole at 3; one whose home is 3 stays.
    for (std::size_t i = (hole + 1) & mask; _index[i] >= 0; i = (i + 1) & mask) {
        const Pair& q = _slots[static_cast<std::size_t>(_index[i])].pair;
        const std::size_t home = Hash(q.seqFirst, q.seqSecond) & mask;
        // Move it into the hole unless its home lies cyclically in (hole, i].
        const bool stays = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
        if (stays) continue;
        _index[hole] = _index[i];
        _index[i] = -1;
        hole = i;
    }
}

// A forgotten slot has already left the index. Update frees slots only after its last Touch, so a
// number is not reused within the step that freed it.
void ContactTracker::FreeSlot(std::uint32_t s) {
    Slot& slot = _slots[s];
    if (!slot.forgotten) RemoveFromIndex(s);
    slot.used = false;
    _freeSlots.push_back(s);
}

// The pair's slot, brought up to date at its first point of the step.
std::uint32_t ContactTracker::Touch(ColliderRecord& first, ColliderRecord& second) {
    // `first` must be the collider with the lower creation number. The slot reference is taken
    // after this call, which may grow the table and move its slots.
    const std::uint32_t s = FindOrAdd(first, second);
    Slot& slot = _slots[s];
    // One pair can span several manifolds or points; resetting the counts again would lose the
    // samples already counted.
    if (slot.stamp == _step) return s;
    // First point of the pair this step: what the pair is now.
    slot.previous = slot.pair;
    slot.stamp = _step;
    slot.count = 0;
    slot.fill = 0;
    Pair& p = slot.pair;
    p.first = first.id;
    p.second = second.id;
    p.firstRecord = &first;
    p.secondRecord = &second;
    p.firstBody = first.body ? first.body->id : 0;
    p.secondBody = second.body ? second.body->id : 0;
    p.trigger = first.isTrigger || second.isTrigger;
    p.velocityFirst = VelocityOf(first);
    p.velocitySecond = VelocityOf(second);
    return s;
}

// ---- The step --------------------------------------------------------------------

void ContactTracker::Update(btCollisionDispatcher& dispatcher, std::vector<ContactEvent>& outEvents) {
    ++_step;
    _points.clear();
    _fresh.clear();

    // Every point to its pair, in the dispatcher's order.
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int count = manifold->getNumContacts();
        if (count == 0) continue;  // bounding boxes overlap, shapes do not
        const ObjectTag* tag0 = TagOf(manifold->getBody0());
        const ObjectTag* tag1 = TagOf(manifold->getBody1());
        if (!tag0 || !tag1) continue;
        // Most objects hold one collider: then every point of the manifold
        // belongs to one pair, found once.
        ColliderRecord* only0 = SoleCollider(tag0);
        ColliderRecord* only1 = SoleCollider(tag1);
        std::uint32_t pairSlot = kNoSlot;
        bool pairSwapped = false;
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& cp = manifold->getContactPoint(k);
            std::uint32_t s = pairSlot;
            bool swapped = pairSwapped;
            if (s == kNoSlot) {
                ColliderRecord* c0 = only0 ? only0 : ResolveCollider(tag0, cp.m_partId0, cp.m_index0);
                ColliderRecord* c1 = only1 ? only1 : ResolveCollider(tag1, cp.m_partId1, cp.m_index1);
                if (!c0 || !c1 || c0 == c1) {
                    // With one collider on each side, every other point would resolve the same
                    // way. In a compound the next point may belong to another child.
                    if (only0 && only1) break;  // no point of this manifold counts
                    continue;
                }
                // Numbers 7 and 4 are swapped into the pair (4, 7), and the normal is negated
                // below to match.
                swapped = c0->seq > c1->seq;
                s = Touch(swapped ? *c1 : *c0, swapped ? *c0 : *c1);
                if (only0 && only1) {
                    pairSlot = s;
                    pairSwapped = swapped;
                }
            }
            Slot& slot = _slots[s];
            // Touch has already stamped the pair, so a trigger still gets its events, with a
            // sample count of 0.
            if (slot.pair.trigger) continue;  // triggers report presence only
            ++slot.count;
            Point point;
            point.slot = s;
            // Bullet's normal points from body 1 towards body 0.
            const btVector3 normal = swapped ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
            point.sample.point = FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * btScalar(0.5));
            point.sample.normal = FromBt(normal);
            point.sample.separation = cp.getDistance();
            point.sample.impulse = cp.getAppliedImpulse();
            _points.push_back(point);
        }
    }

    // The pairs that began touching, in key order (usually none or a few).
    for (std::size_t i = 1; i < _fresh.size(); ++i) {
        // Insertion sort: larger keys shift up until this one fits.
        const std::uint32_t s = _fresh[i];
        std::size_t j = i;
        for (; j > 0 && KeyLess(_slots[s].pair, _slots[_fresh[j - 1]].pair); --j) _fresh[j] = _fresh[j - 1];
        _fresh[j] = s;
    }

    // Merge them into the pairs touching before, in key order, emitting the
    // events. Buckets in call order: exit, enter, stay; triggers first.
    for (auto& bucket : _buckets) bucket.clear();
    // Copies the pair into the event, so freeing the slot afterwards does no harm. Exits pass null
    // and keep zero samples and velocities.
    auto emit = [&](ContactPhase phase, const Pair& pair, const Slot* touching) {
        ContactEvent e;
        e.phase = phase;
        e.trigger = pair.trigger;
        e.first = pair.first;
        e.second = pair.second;
        e.firstBody = pair.firstBody;
        e.secondBody = pair.secondBody;
        e.firstRecord = pair.firstRecord;
        e.secondRecord = pair.secondRecord;
        if (touching) {
            e.sampleBegin = touching->begin;
            e.sampleCount = touching->count;
            e.velocityFirst = pair.velocityFirst;
            e.velocitySecond = pair.velocitySecond;
        }
        // Relies on the order of ContactPhase: a trigger's enter is 1 * 2 + 0 = 2, a collision's
        // stay 2 * 2 + 1 = 5.
        _buckets[static_cast<int>(phase) * 2 + (pair.trigger ? 0 : 1)].push_back(e);
    };
    _next.clear();
    std::uint32_t samples = 0;
    // Hands out sample ranges as a running total: counts 3, 0 and 2 begin at 0, 3 and 3. It must
    // run before emit, which reads the range.
    auto keep = [&](std::uint32_t s) {
        Slot& slot = _slots[s];
        slot.begin = samples;
        samples += slot.count;
        slot.fresh = false;
        _next.push_back(s);
    };
    std::size_t i = 0, j = 0;
    while (i < _touching.size() || j < _fresh.size()) {
        const bool takeOld =
            j == _fresh.size() || (i < _touching.size() && KeyLess(_slots[_touching[i]].pair, _slots[_fresh[j]].pair));
        if (!takeOld) {
            const std::uint32_t s = _fresh[j++];
            keep(s);
            emit(ContactPhase::Enter, _slots[s].pair, &_slots[s]);
            continue;
        }
        const std::uint32_t s = _touching[i++];
        Slot& slot = _slots[s];
        if (slot.forgotten) {  // its collider went away: no exit
            FreeSlot(s);
            continue;
        }
        // No point reached the pair this step, so it has parted. The event carries the pair as it
        // last touched.
        if (slot.stamp != _step) {
            emit(ContactPhase::Exit, slot.pair, nullptr);
            FreeSlot(s);
            continue;
        }
        keep(s);
        // A pair whose trigger flag flipped ends one kind of contact and starts the other.
        if (slot.previous.trigger != slot.pair.trigger) {
            // The old copy puts the exit in the bucket of the old kind: a trigger turned solid
            // gives a trigger exit and a collision enter.
            emit(ContactPhase::Exit, slot.previous, nullptr);
            emit(ContactPhase::Enter, slot.pair, &slot);
        } else {
            emit(ContactPhase::Stay, slot.pair, &slot);
        }
    }
    _touching.swap(_next);

    // Each pair's samples together, in the dispatcher's order within the pair.
    _samples.resize(samples);
    for (const Point& p : _points) {
        Slot& slot = _slots[p.slot];
        // A slot that begins at 3 with two samples fills places 3 and 4.
        _samples[slot.begin + slot.fill++] = p.sample;
    }

    outEvents.clear();
    for (auto& bucket : _buckets) outEvents.insert(outEvents.end(), bucket.begin(), bucket.end());
}

}  // namespace kiln::detail
