#include "engine/physics/detail/ContactDispatch.h"

#include "engine/core/detail/ObjectAccess.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsRecords.h"

#include <vector>

namespace kiln::detail {

namespace {

// Ids are never reused, so an id recorded for a type finds that type or nothing.
template <class T>
T* FindAlive(InstanceID id) {
    auto* object = static_cast<T*>(FindLive(id));
    return object && object->IsAlive() ? object : nullptr;
}

Collider* FindCollider(InstanceID id) { return FindAlive<Collider>(id); }

// Behaviours that hear about `self`: those on its object, then those on its
// body's object when that is another object.
void CollectTargets(Collider& self, Rigidbody* body, std::vector<InstanceID>& out) {
    out.clear();
    const TypeInfo& behaviour = Behaviour::StaticType();
    auto addFrom = [&](GameObject& object) {
        if (!object.IsAlive() || !object.activeInHierarchy()) return;
        for (Component* c : object.components())
            if (c->IsAlive() && c->GetType().IsA(behaviour)) out.push_back(c->GetInstanceID());
    };
    GameObject& own = self.gameObject();
    addFrom(own);
    if (body && &body->gameObject() != &own) addFrom(body->gameObject());
}

Collision MakeCollision(const ContactEvent& e, bool asFirst, Collider& self, Collider& other, Rigidbody* otherBody,
                        const std::vector<ContactSample>& samples) {
    std::vector<ContactPoint> points;
    Vector3 impulse;
    if (e.phase != ContactPhase::Exit) {
        points.reserve(e.sampleCount);
        const float sign = asFirst ? 1.0f : -1.0f;
        for (std::uint32_t i = 0; i < e.sampleCount; ++i) {
            const ContactSample& s = samples[e.sampleBegin + i];
            ContactPoint p;
            p.point = s.point;
            p.normal = s.normal * sign;
            p.separation = s.separation;
            p.thisCollider = &self;
            p.otherCollider = &other;
            impulse += p.normal * s.impulse;
            points.push_back(std::move(p));
        }
    }
    const Vector3 relative = asFirst ? e.velocitySecond - e.velocityFirst : e.velocityFirst - e.velocitySecond;
    return Collision(&other, otherBody, std::move(points), relative, impulse);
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

void DispatchSide(const ContactEvent& e, bool asFirst, const std::vector<ContactSample>& samples,
                  std::vector<InstanceID>& targets) {
    const InstanceID selfId = asFirst ? e.first : e.second;
    const InstanceID otherId = asFirst ? e.second : e.first;
    Collider* self = FindCollider(selfId);
    Collider* other = FindCollider(otherId);
    if (!self || !other) return;
    Rigidbody* selfBody = FindAlive<Rigidbody>(asFirst ? e.firstBody : e.secondBody);
    CollectTargets(*self, selfBody, targets);
    if (targets.empty()) return;
    Collision collision;
    if (!e.trigger) {
        Rigidbody* otherBody = FindAlive<Rigidbody>(asFirst ? e.secondBody : e.firstBody);
        collision = MakeCollision(e, asFirst, *self, *other, otherBody, samples);
    }
    for (InstanceID id : targets) {
        // Every call may destroy anything: look everything up again.
        if (!FindCollider(selfId)) return;
        other = FindCollider(otherId);
        if (!other) return;
        auto* b = FindAlive<Behaviour>(id);
        if (!b || !b->gameObject().activeInHierarchy()) continue;
        Call(CallArguments{*b, e, *other, collision});
    }
}

}  // namespace

void DispatchContactEvents(const std::vector<ContactEvent>& events, const std::vector<ContactSample>& samples) {
    std::vector<InstanceID> targets;
    for (const ContactEvent& e : events) {
        DispatchSide(e, true, samples, targets);
        DispatchSide(e, false, samples, targets);
    }
}

}  // namespace kiln::detail
