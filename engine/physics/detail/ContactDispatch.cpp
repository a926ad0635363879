/*
 * Delivers contact events to the behaviours that override the matching hook, handling the two
 * colliders of a pair one after the other. DispatchContactEvents skips pairs that provably have no
 * listener; Dispatcher::Side then resolves the colliders, gathers targets, fills a shared
 * Collision and makes the calls. A hook may destroy components, so the store's component
 * generation decides whether record pointers and cached targets may still be used. Once it has
 * moved, objects are looked up by instance ID.
 */
#include "engine/physics/detail/ContactDispatch.h"

#include "engine/core/detail/ObjectAccess.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsRecords.h"

#include <vector>

namespace kiln::detail {

// One Collision object is refilled for side after side, so its contents hold only until the next
// Refill.
struct CollisionAccess {
    static void Refill(Collision& c, Collider& other, Rigidbody* otherBody, Vector3 relativeVelocity) {
        c._collider = &other;
        c._rigidbody = otherBody;
        c._relativeVelocity = relativeVelocity;
        c._impulse = Vector3::zero();
        c._contacts.clear();  // keeps its room: no allocation once grown
    }
    static void Add(Collision& c, const ContactPoint& point, Vector3 impulse) {
        c._contacts.push_back(point);
        // Sums over the contacts: impulses of (0, 3, 0) and (0, 2, 0) give (0, 5, 0).
        c._impulse += impulse;
    }
};

namespace {

// Ids are never reused, so an id recorded for a type finds that type or nothing.
template <class T>
T* FindAlive(InstanceID id) {
    // The cast checks no type and relies on the id having been recorded for a T. The test after it
    // drops objects that can still be found but are no longer alive.
    auto* object = static_cast<T*>(FindLive(id));
    return object && object->IsAlive() ? object : nullptr;
}

Collider* FindCollider(InstanceID id) { return FindAlive<Collider>(id); }

// Phase and trigger flag select one hook bit. HookName and Call make the same choice, so the three
// switches must stay in step. The final 0 matches no target.
std::uint32_t HookBitOf(const ContactEvent& e) {
    namespace H = OverriddenHook;
    switch (e.phase) {
        case ContactPhase::Enter:
            return e.trigger ? H::TriggerEnter : H::CollisionEnter;
        case ContactPhase::Stay:
            return e.trigger ? H::TriggerStay : H::CollisionStay;
        case ContactPhase::Exit:
            return e.trigger ? H::TriggerExit : H::CollisionExit;
    }
    return 0;
}

const char* HookName(const ContactEvent& e) {
    switch (e.phase) {
        case ContactPhase::Enter:
            return e.trigger ? "OnTriggerEnter" : "OnCollisionEnter";
        case ContactPhase::Stay:
            return e.trigger ? "OnTriggerStay" : "OnCollisionStay";
        case ContactPhase::Exit:
            return e.trigger ? "OnTriggerExit" : "OnCollisionExit";
    }
    return "?";
}

// Behaviours that hear about `self`: those on its object, then those on its
// body's object when that is another object.
void CollectTargets(Collider& self, Rigidbody* body, std::vector<ContactTarget>& out) {
    out.clear();
    const TypeInfo& behaviour = Behaviour::StaticType();
    auto addFrom = [&](GameObject& object) {
        for (Component* c : object.components()) {
            const TypeInfo& type = c->GetType();
            if (!type.IsA(behaviour)) continue;
            // Keeps both the id and the pointer: the pointer serves while the component generation
            // holds, the id finds the behaviour again afterwards. The IsA test above is what makes
            // the cast valid.
            out.push_back({c->GetInstanceID(), static_cast<Behaviour*>(c), type.overriddenHooks()});
        }
    };
    GameObject& own = self.gameObject();
    addFrom(own);
    // Without the comparison, a body on the collider's own object would list each behaviour there
    // twice and so call it twice.
    if (body && &body->gameObject() != &own) addFrom(body->gameObject());
}

// Whether a target takes a call now: alive, its object active.
bool Hears(const Behaviour& b) { return b.IsAlive() && b.gameObject().IsAlive() && b.gameObject().activeInHierarchy(); }

// Holds references only, so it must not outlive the Call it is built for.
struct CallArguments {
    Behaviour& behaviour;
    const ContactEvent& event;
    Collider& other;
    const Collision& collision;
};

void Call(const CallArguments& a) {
    // One captured pointer keeps the guard's function object off the heap.
    CallGuarded(&a.behaviour, HookName(a.event), [&a] {
        Behaviour& b = a.behaviour;
        const bool trigger = a.event.trigger;
        switch (a.event.phase) {
            case ContactPhase::Enter:
                if (trigger)
                    ObjectAccess::OnTriggerEnter(b, a.other);
                else
                    ObjectAccess::OnCollisionEnter(b, a.collision);
                break;
            case ContactPhase::Stay:
                if (trigger)
                    ObjectAccess::OnTriggerStay(b, a.other);
                else
                    ObjectAccess::OnCollisionStay(b, a.collision);
                break;
            case ContactPhase::Exit:
                if (trigger)
                    ObjectAccess::OnTriggerExit(b, a.other);
                else
                    ObjectAccess::OnCollisionExit(b, a.collision);
                break;
        }
    });
}

class Dispatcher {
public:
    // Targets and Collision are borrowed from the caller's buffers, so the room they have grown
    // can be reused by later dispatches.
    Dispatcher(const std::vector<ContactSample>& samples, ContactDispatchBuffers& buffers)
        : _samples(samples), _targets(buffers.targets), _collision(buffers.collision) {}

    void Side(const ContactEvent& e, bool asFirst);

private:
    // While no component came or went since the step, the records and the
    // cached targets are sound and nothing needs looking up.
    bool Unchanged() const { return ObjectStore::Get().componentGeneration() == _generation; }
    const ContactTargets& CachedTargets(ColliderRecord& self);
    void FillCollision(const ContactEvent& e, bool asFirst, Collider& self, Collider& other, Rigidbody* otherBody);

    const std::vector<ContactSample>& _samples;
    std::vector<ContactTarget>& _targets;
    Collision& _collision;
    // Taken once at construction, before a hook has run; Unchanged compares against this value for
    // the whole dispatch.
    const std::uint64_t _generation = ObjectStore::Get().componentGeneration();
};

const ContactTargets& Dispatcher::CachedTargets(ColliderRecord& self) {
    ContactTargets& cache = self.contactTargets;
    // A collider can come to belong to another body, which changes who listens, so the body is
    // compared as well as the generation.
    if (cache.generation != _generation || cache.body != self.body) {
        CollectTargets(*self.collider, self.body ? self.body->body : nullptr, cache.targets);
        cache.generation = _generation;
        cache.body = self.body;
        cache.hooks = 0;
        // The union of the targets' hooks lets a single test rule out the whole collider.
        for (const ContactTarget& t : cache.targets) cache.hooks |= t.hooks;
    }
    return cache;
}
void Dispatcher::FillCollision(const ContactEvent& e, bool asFirst, Collider& self, Collider& other, Rigidbody* otherBody) {
    // Velocity of the other collider as seen from this one. With the first at 2 and the second at
    // 5 along an axis, the first side gets 3 and the second -3.
    const Vector3 relative = asFirst ? e.velocitySecond - e.velocityFirst : e.velocityFirst - e.velocitySecond;
    CollisionAccess::Refill(_collision, other, otherBody, relative);
    // An Exit reports no contacts: the list stays as Refill emptied it and the impulse stays zero.
    if (e.phase == ContactPhase::Exit) return;
    // Sample normals are oriented for the first collider, so the second side sees them reversed.
    const float sign = asFirst ? 1.0f : -1.0f;
    for (std::uint32_t i = 0; i < e.sampleCount; ++i) {
        // All events share one sample array, each owning a slice: begin 10 and count 3 read
        // entries 10 to 12.
        const ContactSample& s = _samples[e.sampleBegin + i];
        ContactPoint p;
        p.point = s.point;
        p.normal = s.normal * sign;
        p.separation = s.separation;
        p.thisCollider = &self;
        p.otherCollider = &other;
        // Uses the normal already flipped, so the impulse turns with it: normal (0, 1, 0) and
        // impulse 4 give (0, 4, 0) to the first side and (0, -4, 0) to the second.
        CollisionAccess::Add(_collision, p, p.normal * s.impulse);
    }
}

void Dispatcher::Side(const ContactEvent& e, bool asFirst) {
    const std::uint32_t hook = HookBitOf(e);
    const InstanceID selfId = asFirst ? e.first : e.second;
    const InstanceID otherId = asFirst ? e.second : e.first;
    Collider* self = nullptr;
    Collider* other = nullptr;
    Rigidbody* selfBody = nullptr;
    Rigidbody* otherBody = nullptr;
    // An Exit takes the id route even when nothing has changed, so its record pointers are not
    // read here.
    if (Unchanged() && e.phase != ContactPhase::Exit) {
        // The records are this step's: no lookups, and no call at all when
        // no behaviour there has the hook.
        ColliderRecord& selfRecord = *(asFirst ? e.firstRecord : e.secondRecord);
        ColliderRecord& otherRecord = *(asFirst ? e.secondRecord : e.firstRecord);
        self = selfRecord.collider;
        other = otherRecord.collider;
        if (!self->IsAlive() || !other->IsAlive()) return;
        const ContactTargets& cached = CachedTargets(selfRecord);
        if ((cached.hooks & hook) == 0) return;
        // The cache serves all phases, so the targets for this hook are filtered into a separate
        // list.
        _targets.clear();
        for (const ContactTarget& t : cached.targets)
            if ((t.hooks & hook) && Hears(*t.behaviour)) _targets.push_back(t);
        selfBody = selfRecord.body && selfRecord.body->body->IsAlive() ? selfRecord.body->body : nullptr;
        // A collider can be alive while its body is not; the body is then passed as null.
        otherBody = otherRecord.body && otherRecord.body->body->IsAlive() ? otherRecord.body->body : nullptr;
    } else {
        self = FindCollider(selfId);
        other = FindCollider(otherId);
        if (!self || !other) return;
        selfBody = FindAlive<Rigidbody>(asFirst ? e.firstBody : e.secondBody);
        // Gathers the targets afresh into the scratch list and leaves the record's cache
        // untouched.
        CollectTargets(*self, selfBody, _targets);
        std::erase_if(_targets, [hook](const ContactTarget& t) { return (t.hooks & hook) == 0 || !Hears(*t.behaviour); });
        if (_targets.empty()) return;
        otherBody = FindAlive<Rigidbody>(asFirst ? e.secondBody : e.firstBody);
    }
    if (_targets.empty()) return;
    // Filled once before the loop and shared by this side's targets. Trigger hooks receive only
    // the other collider, so they need no Collision.
    if (!e.trigger) FillCollision(e, asFirst, *self, *other, otherBody);
    // Goes from true to false at most once; after that, the remaining targets are all looked up by
    // id.
    bool fast = Unchanged();
    for (const ContactTarget& t : _targets) {
        // Every call may destroy anything: once a component came or went,
        // look everything up again.
        Behaviour* b = nullptr;
        if (fast && Unchanged()) {
            if (!self->IsAlive() || !other->IsAlive()) return;
            b = t.behaviour->IsAlive() ? t.behaviour : nullptr;
        } else {
            fast = false;
            // This collider only has to exist still, while the other is fetched again because it
            // is handed to the hook. Losing either ends the side, whereas a lost behaviour only
            // skips that one target.
            if (!FindCollider(selfId)) return;
            other = FindCollider(otherId);
            if (!other) return;
            b = FindAlive<Behaviour>(t.id);
        }
        // Tested again right before the call, since an earlier hook may have deactivated the
        // object without changing the component generation.
        if (!b || !b->gameObject().activeInHierarchy()) continue;
        Call(CallArguments{*b, e, *other, _collision});
    }
}

}  // namespace

void DispatchContactEvents(const std::vector<ContactEvent>& events, const std::vector<ContactSample>& samples,
                           ContactDispatchBuffers& buffers) {
    if (events.empty()) return;
    Dispatcher dispatcher(samples, buffers);
    // A hook that adds or removes a component moves the store past this value, which turns the
    // shortcut below off for the rest of the events.
    const std::uint64_t generation = ObjectStore::Get().componentGeneration();
    for (const ContactEvent& e : events) {
        // Most pairs have no listener at all: both sides' targets still
        // current and neither with the hook.
        if (e.phase != ContactPhase::Exit && ObjectStore::Get().componentGeneration() == generation) {
            const ContactTargets& a = e.firstRecord->contactTargets;
            const ContactTargets& b = e.secondRecord->contactTargets;
            const std::uint32_t hook = HookBitOf(e);
            // A zero hook test counts only if that cache is current for both generation and body.
            // A stale cache proves nothing, so the event goes on to Side, which can rebuild it.
            if (a.generation == generation && a.body == e.firstRecord->body && (a.hooks & hook) == 0 &&
                b.generation == generation && b.body == e.secondRecord->body && (b.hooks & hook) == 0)
                continue;
        }
        // The first side finishes before the second begins, and Side checks both colliders anew,
        // because hooks of the first may have destroyed what the second needs.
        dispatcher.Side(e, true);
        dispatcher.Side(e, false);
    }
}

}  // namespace kiln::detail
