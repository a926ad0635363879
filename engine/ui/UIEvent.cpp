/*
 * Stores an event's two kinds of receivers and calls them. Persistent calls are plain data, sent
 * by method name to a game object; runtime listeners sit type-erased in a shared State.
 * UIEvent::Invoke takes a snapshot first, then runs the persistent calls, then the listeners that
 * are still listed. The codec functions read and write only the persistent calls.
 */
#include "engine/ui/UIEvent.h"

#include "engine/ui/detail/UIEventCodec.h"
#include "engine/ui/detail/UiRegistration.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/runtime/Debug.h"

namespace kiln {

namespace {
// Null or an object of neither kind gives nullptr, which InvokePersistent reports as a missing
// target.
GameObject* TargetObject(Object* target) {
    if (auto* go = dynamic_cast<GameObject*>(target)) return go;
    if (auto* component = dynamic_cast<Component*>(target)) return &component->gameObject();
    return nullptr;
}
}  // namespace

namespace detail {

// Held by shared_ptr so that a Snapshot can outlive the event. Ids count up from 1 and are not
// reused after a removal, which leaves 0 free to mean "not added".
struct UIEventBase::State {
    std::vector<std::pair<ListenerId, Erased>> entries;
    ListenerId nextId = 0;
};

UIEventBase::UIEventBase() : _state(std::make_shared<State>()) {}
UIEventBase::~UIEventBase() = default;

void UIEventBase::RemoveListener(ListenerId id) {
    std::erase_if(_state->entries, [id](const auto& e) { return e.first == id; });
}

void UIEventBase::RemoveAllListeners() { _state->entries.clear(); }
int UIEventBase::listenerCount() const { return static_cast<int>(_state->entries.size()); }
int UIEventBase::GetPersistentEventCount() const { return static_cast<int>(_persistentCalls.size()); }

std::string UIEventBase::GetPersistentMethodName(int index) const {
    if (index < 0 || index >= GetPersistentEventCount()) return {};
    return _persistentCalls[static_cast<std::size_t>(index)].method;
}

Object* UIEventBase::GetPersistentTarget(int index) const {
    if (index < 0 || index >= GetPersistentEventCount()) return nullptr;
    return _persistentCalls[static_cast<std::size_t>(index)].target.Get();
}

void UIEventBase::AddPersistentCall(PersistentCall call) { _persistentCalls.push_back(std::move(call)); }

UIEventBase::ListenerId UIEventBase::AddErased(Erased listener) {
    const ListenerId id = ++_state->nextId;
    _state->entries.emplace_back(id, std::move(listener));
    return id;
}

// The copied entries fix who is called and keep each listener alive while it runs, even if it
// removes itself. The shared state stays live, so IsListed sees removals made meanwhile.
UIEventBase::Snapshot UIEventBase::TakeSnapshot() const {
    Snapshot snapshot;
    snapshot._state = _state;
    snapshot._entries = _state->entries;
    return snapshot;
}

bool UIEventBase::Snapshot::IsListed(ListenerId id) const {
    for (const auto& e : _state->entries)
        if (e.first == id) return true;
    return false;
}

void UIEventBase::InvokePersistent(const MessageArg& dynamicArg) const {
    // A copy: a call may change the list (or destroy the event's owner).
    const std::vector<PersistentCall> calls = _persistentCalls;
    for (const PersistentCall& call : calls) {
        // Resolved just before each call, so a target destroyed by an earlier call is logged and
        // skipped.
        GameObject* target = TargetObject(call.target.Get());
        if (!target) {
            Debug::LogError("UIEvent: the persistent call '" + call.method + "' has no target (missing or destroyed)");
            continue;
        }
        const MessageArg arg = call.argument.empty() ? dynamicArg : MessageArg::String(call.argument);
        // Guarded one by one, so an exception ends only its own call.
        CallGuarded([&] { Messages::SendMessage(*target, call.method, arg); });
    }
}

void UIEventBase::CallGuarded(const std::function<void()>& fn) { kiln::detail::CallGuarded(nullptr, "UIEvent listener", fn); }

// Accepts the object form or the bare list of calls. Reading goes into a local list, so on failure
// `out` keeps its old calls; on success they are replaced and runtime listeners stay.
bool ReadUIEvent(const Json& j, UIEventBase& out, FieldReadContext& context, std::string& error) {
    const Json* calls = &j;
    if (j.is_object()) {
        if (!j.contains("persistentCalls")) {
            error = "expected {\"persistentCalls\": [...]}";
            return false;
        }
        calls = &j["persistentCalls"];
    }
    std::vector<PersistentCall> read;
    if (!FieldCodec<std::vector<PersistentCall>>::Read(*calls, read, context, error)) return false;
    out.persistentCalls() = std::move(read);
    return true;
}

Json WriteUIEvent(const UIEventBase& value, FieldWriteContext& context) {
    Json j = Json::object();
    j["persistentCalls"] = FieldCodec<std::vector<PersistentCall>>::Write(value.persistentCalls(), context);
    return j;
}

}  // namespace detail

void detail::RegisterUIEvent() {
    // These names are the keys in data files; renaming one stops existing data from matching.
    RegisterRecord<PersistentCall>("PersistentCall", [](auto& r) {
        r.Field("target", &PersistentCall::target)
            .Field("method", &PersistentCall::method)
            .Field("argument", &PersistentCall::argument);
    });
}

}  // namespace kiln
