#include "engine/physics/detail/ContactTracker.h"

#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/PhysicsRecords.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <tuple>

namespace kiln::detail {

namespace {

bool KeyLess(const ContactTracker::Pair& a, const ContactTracker::Pair& b) {
    return std::tie(a.seqFirst, a.seqSecond) < std::tie(b.seqFirst, b.seqSecond);
}

Vector3 VelocityOf(const ColliderRecord& c) { return c.body ? FromBt(c.body->velocityBeforeStep) : Vector3::zero(); }

}  // namespace

ColliderRecord* ResolveCollider(const ObjectTag* tag, int part, int index) {
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    const BodyRecord* body = tag->body;
    if (!body || body->children.empty()) return nullptr;
    if (body->children.size() == 1) return body->children[0];
    if (part < 0 && index >= 0 && index < static_cast<int>(body->children.size())) return body->children[index];
    for (ColliderRecord* child : body->children)
        if (child->concave) return child;
    return body->children[0];
}

void ContactTracker::Clear() {
    _points.clear();
    _previous.clear();
    _current.clear();
    _samples.clear();
}

void ContactTracker::Gather(btCollisionDispatcher& dispatcher) {
    _points.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int count = manifold->getNumContacts();
        if (count == 0) continue;  // bounding boxes overlap, shapes do not
        const ObjectTag* tag0 = TagOf(manifold->getBody0());
        const ObjectTag* tag1 = TagOf(manifold->getBody1());
        if (!tag0 || !tag1) continue;
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& cp = manifold->getContactPoint(k);
            ColliderRecord* c0 = ResolveCollider(tag0, cp.m_partId0, cp.m_index0);
            ColliderRecord* c1 = ResolveCollider(tag1, cp.m_partId1, cp.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool swapped = c0->seq > c1->seq;
            const ColliderRecord& first = swapped ? *c1 : *c0;
            const ColliderRecord& second = swapped ? *c0 : *c1;
            Point p;
            p.pair.seqFirst = first.seq;
            p.pair.seqSecond = second.seq;
            p.pair.first = first.id;
            p.pair.second = second.id;
            p.pair.firstBody = first.body ? first.body->id : 0;
            p.pair.secondBody = second.body ? second.body->id : 0;
            p.pair.trigger = first.isTrigger || second.isTrigger;
            // Bullet's normal points from body 1 towards body 0.
            const btVector3 normal = swapped ? -cp.m_normalWorldOnB : cp.m_normalWorldOnB;
            p.sample.point = FromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * btScalar(0.5));
            p.sample.normal = FromBt(normal);
            p.sample.separation = cp.getDistance();
            p.sample.impulse = cp.getAppliedImpulse();
            p.pair.velocityFirst = VelocityOf(first);
            p.pair.velocitySecond = VelocityOf(second);
            _points.push_back(p);
        }
    }
}

void ContactTracker::Group() {
    _order.clear();
    for (std::size_t i = 0; i < _points.size(); ++i)
        _order.push_back({_points[i].pair.seqFirst, _points[i].pair.seqSecond, static_cast<std::uint32_t>(i)});
    std::sort(_order.begin(), _order.end(), [](const SortKey& a, const SortKey& b) {
        return std::tie(a.seqFirst, a.seqSecond, a.point) < std::tie(b.seqFirst, b.seqSecond, b.point);
    });
    _current.clear();
    _samples.clear();
    for (const SortKey& key : _order) {
        const Point& p = _points[key.point];
        if (_current.empty() || KeyLess(_current.back(), p.pair)) {
            _current.push_back(p.pair);
            _current.back().sampleBegin = static_cast<std::uint32_t>(_samples.size());
            _current.back().sampleCount = 0;
        }
        Pair& pair = _current.back();
        if (pair.trigger) continue;  // triggers report presence only
        _samples.push_back(p.sample);
        ++pair.sampleCount;
    }
}

void ContactTracker::Update(btCollisionDispatcher& dispatcher, std::vector<ContactEvent>& outEvents) {
    Gather(dispatcher);
    Group();

    // Buckets in call order: exit, enter, stay; triggers before collisions.
    auto& buckets = _buckets;
    for (auto& bucket : buckets) bucket.clear();
    auto emit = [&](ContactPhase phase, const Pair& pair) {
        ContactEvent e;
        e.phase = phase;
        e.trigger = pair.trigger;
        e.first = pair.first;
        e.second = pair.second;
        e.firstBody = pair.firstBody;
        e.secondBody = pair.secondBody;
        if (phase != ContactPhase::Exit) {
            e.sampleBegin = pair.sampleBegin;
            e.sampleCount = pair.sampleCount;
            e.velocityFirst = pair.velocityFirst;
            e.velocitySecond = pair.velocitySecond;
        }
        buckets[static_cast<int>(phase) * 2 + (pair.trigger ? 0 : 1)].push_back(e);
    };
    std::size_t i = 0, j = 0;
    while (i < _previous.size() || j < _current.size()) {
        if (j == _current.size() || (i < _previous.size() && KeyLess(_previous[i], _current[j]))) {
            emit(ContactPhase::Exit, _previous[i++]);
        } else if (i == _previous.size() || KeyLess(_current[j], _previous[i])) {
            emit(ContactPhase::Enter, _current[j++]);
        } else {
            // A pair whose trigger flag flipped ends one kind of contact and starts the other.
            if (_previous[i].trigger != _current[j].trigger) {
                emit(ContactPhase::Exit, _previous[i]);
                emit(ContactPhase::Enter, _current[j]);
            } else {
                emit(ContactPhase::Stay, _current[j]);
            }
            ++i;
            ++j;
        }
    }
    outEvents.clear();
    for (auto& bucket : buckets) outEvents.insert(outEvents.end(), bucket.begin(), bucket.end());
    _previous.swap(_current);
}

}  // namespace kiln::detail
