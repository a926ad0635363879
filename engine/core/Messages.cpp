/*
 * Keeps a table of handlers by component id and method name, and calls them when a message is
 * sent. Both SendMessage forms and BroadcastMessage end in SendToObject, which calls Deliver for
 * each component and adds up how many handlers ran; a total of zero is what counts as having no
 * receiver. Handlers may change the table or destroy objects, so each stage first copies what it
 * will visit and looks objects up again by id.
 */
#include "engine/core/Messages.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineContext.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace kiln {

namespace {

struct Entry {
    std::string method;
    // Shared so that a delivery in progress keeps the function alive when its entry is replaced or
    // removed.
    std::shared_ptr<Messages::Handler> handler;
};

struct Registry {
    std::map<InstanceID, std::vector<Entry>> byReceiver;
    int registrationsSincePurge = 0;
};

Registry& R() {
    static ContextSlot<Registry> registry;
    return registry.Get();
}


// Receivers die without telling us; drop their entries now and then.
void PurgeDead() {
    Registry& r = R();
    // The first 63 calls only count; the 64th resets the counter and sweeps the table.
    // Registrations that replace a handler count too.
    if (++r.registrationsSincePurge < 64) return;
    r.registrationsSincePurge = 0;
    std::erase_if(r.byReceiver, [](const auto& entry) { return detail::FindLive(entry.first) == nullptr; });
}

// Runs the handlers one component has for `method`; returns how many ran.
int Deliver(InstanceID receiverId, std::string_view method, const MessageArg& arg) {
    auto it = R().byReceiver.find(receiverId);
    if (it == R().byReceiver.end()) return 0;
    // Copied before any call, because a handler that registers or unregisters changes the vector
    // being read. A handler unregistered after this point still runs in this delivery.
    std::vector<std::shared_ptr<Messages::Handler>> handlers;
    for (const Entry& e : it->second)
        if (e.method == method) handlers.push_back(e.handler);
    int ran = 0;
    for (const auto& handler : handlers) {
        Object* receiver = detail::FindLive(receiverId);
        if (!receiver) break;
        // A string_view need not end in a null character, so the name is copied to get a C string.
        const std::string what = std::string(method);
        detail::CallGuarded(receiver, what.c_str(), [&] { (*handler)(arg); });
        ++ran;
    }
    return ran;
}

int SendToObject(GameObject& object, std::string_view method, const MessageArg& arg) {
    if (!object.activeInHierarchy()) return 0;
    // Ids are taken up front, so the loop below never touches the object again, even if a handler
    // destroys it. Components added meanwhile are not visited, and destroyed ones add 0.
    std::vector<InstanceID> receivers;
    for (Component* c : object.components()) receivers.push_back(c->GetInstanceID());
    int ran = 0;
    for (InstanceID id : receivers) ran += Deliver(id, method, arg);
    return ran;
}

void ReportNoReceiver(std::string_view method, const GameObject* object) {
    Debug::LogError("SendMessage " + std::string(method) + " has no receiver!", object);
}

}  // namespace

MessageArg MessageArg::String(std::string value) {
    MessageArg arg;
    arg.kind = Kind::String;
    arg.stringParameter = std::move(value);
    return arg;
}

MessageArg MessageArg::Float(float value) {
    MessageArg arg;
    arg.kind = Kind::Float;
    arg.floatParameter = value;
    return arg;
}

MessageArg MessageArg::Int(int value) {
    MessageArg arg;
    arg.kind = Kind::Int;
    arg.intParameter = value;
    return arg;
}

// A null value still gives Kind::Object, with an absent Ref; the Ref also turns absent if the
// object dies before it is read.
MessageArg MessageArg::ObjectRef(Object* value) {
    MessageArg arg;
    arg.kind = Kind::Object;
    arg.objectReferenceParameter = Ref<Object>(value);
    return arg;
}

void Messages::Register(Component& receiver, std::string method, Handler handler) {
    if (!KILN_ASSERT(handler, "Messages::Register needs a handler")) return;
    PurgeDead();
    std::vector<Entry>& entries = R().byReceiver[receiver.GetInstanceID()];
    for (Entry& e : entries) {
        if (e.method == method) {
            // A new shared function is made instead of assigning into the old one, which may be
            // running right now.
            e.handler = std::make_shared<Handler>(std::move(handler));
            return;
        }
    }
    entries.push_back({std::move(method), std::make_shared<Handler>(std::move(handler))});
}

// The component's list may stay behind empty; sending and HasReceiver both treat that as no
// handler.
void Messages::Unregister(const Component& receiver, std::string_view method) {
    auto it = R().byReceiver.find(receiver.GetInstanceID());
    if (it == R().byReceiver.end()) return;
    std::erase_if(it->second, [&](const Entry& e) { return e.method == method; });
}

void Messages::UnregisterAll(const Component& receiver) { R().byReceiver.erase(receiver.GetInstanceID()); }

// Does not look at the active state, so it can be true for an inactive object that SendMessage
// would not deliver to.
bool Messages::HasReceiver(const GameObject& object, std::string_view method) {
    for (const Component* c : object.components()) {
        auto it = R().byReceiver.find(c->GetInstanceID());
        if (it == R().byReceiver.end()) continue;
        for (const Entry& e : it->second)
            if (e.method == method) return true;
    }
    return false;
}

bool Messages::SendMessage(GameObject& object, std::string_view method, const MessageArg& arg, SendMessageOptions options) {
    const Ref<GameObject> target(&object);
    const int ran = SendToObject(object, method, arg);
    // An inactive object also yields 0, so it is reported as having no receiver.
    if (ran == 0 && options == SendMessageOptions::RequireReceiver) ReportNoReceiver(method, target.Get());
    return ran > 0;
}

bool Messages::SendMessage(std::string_view objectName, std::string_view method, std::string argument,
                           SendMessageOptions options) {
    GameObject* object = GameObject::Find(objectName);
    if (!object) {
        if (options == SendMessageOptions::RequireReceiver)
            Debug::LogError("SendMessage: no object named '" + std::string(objectName) + "' for " + std::string(method));
        return false;
    }
    return SendMessage(*object, method, MessageArg::String(std::move(argument)), options);
}

bool Messages::BroadcastMessage(GameObject& object, std::string_view method, const MessageArg& arg, SendMessageOptions options) {
    const Ref<GameObject> root(&object);
    // The whole hierarchy is listed before the first send, as Refs, so objects destroyed by
    // earlier handlers are skipped. Those deactivated meanwhile are turned away by SendToObject.
    std::vector<Ref<GameObject>> targets;
    object.WalkHierarchy(false, [&](const GameObject& go) {
        targets.emplace_back(const_cast<GameObject*>(&go));
        return true;
    });
    int ran = 0;
    for (const Ref<GameObject>& t : targets)
        if (GameObject* go = t.Get()) ran += SendToObject(*go, method, arg);
    if (ran == 0 && options == SendMessageOptions::RequireReceiver) ReportNoReceiver(method, root.Get());
    return ran > 0;
}

void Messages::Reset() {
    R().byReceiver.clear();
    R().registrationsSincePurge = 0;
}

}  // namespace kiln
