/*
 * Keeps a list of requests for one boolean and pushes the winning value out through a setter.
 * Filing, withdrawing, resetting and changing the default all lead to RefreshState, which goes
 * through CheckState to GetDesiredState and calls the setter only if the getter disagrees. The
 * setter may call back in and change the list, so these methods finish their own work on it before
 * they refresh. Which stored request a call refers to is settled by Matches, from the identity
 * fields given at construction.
 */
#include "foundation/state/BooleanStateRequests.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"

#include <utility>
#include <vector>

namespace {

const bool kRequestFieldRegistered = kiln::RegisterEnum<BooleanStateRequests::ERequestField>(
    "BooleanStateRequests.ERequestField", {{"NULL", 0}, {"SOURCE", 1}, {"PRIORITY", 2}, {"STATE", 4}}, true);

// Asking for NULL_ gives false whatever the set, since the masked value is then zero.
bool HasField(BooleanStateRequests::ERequestField set, BooleanStateRequests::ERequestField field) {
    return (set & field) != BooleanStateRequests::ERequestField::NULL_;
}

// Context declares its own ToString, so the cast makes sure its name is used even though the
// caller holds a plain Object pointer.
std::string TextOf(const kiln::Object* source) {
    if (!source) return "null";
    if (auto* context = dynamic_cast<const BooleanStateRequests::Context*>(source)) return context->ToString();
    return source->ToString();
}

}  // namespace

BooleanStateRequests::Request::Request(const kiln::Object* source, std::int32_t priority, bool state)
    : _source(source), _sourceText(TextOf(source)), _priority(priority), _state(state) {}

BooleanStateRequests::Context::Context() : Context("Anon") {}

BooleanStateRequests::Context::Context(std::string_view name) { SetName(name); }

BooleanStateRequests::BooleanStateRequests(DSetState setState, DGetState getState, bool defaultState,
                                           ERequestField requestIdFields)
    : _setState(std::move(setState)), _getState(std::move(getState)), _defaultState(defaultState), _requestIdFields(requestIdFields) {
    // The list is still empty here, so the getter is compared with the default alone. The virtual
    // ResolveConflict is not reached, which matters because a subclass override would not run
    // during construction.
    ResetState();
}

// A withdrawal must repeat whichever of the arguments are identity fields. With SOURCE alone, the
// priority and state passed to it are ignored.
void BooleanStateRequests::RequestState(bool wantRequest, const kiln::Object* source, std::int32_t priority, bool wantState) {
    if (wantRequest) AddStateRequest(source, priority, wantState);
    else RemoveStateRequest(source, priority, wantState);
}

void BooleanStateRequests::AddStateRequest(const kiln::Object* source, std::int32_t priority, bool state) {
    if (!source) {
        kiln::Debug::LogError(std::string(LOG_TAG) + "Can not add request with null source!");
        return;
    }
    auto node = FindNode(source, priority, state);
    if (node == _requests.end()) {
        _requests.emplace_back(source, priority, state);
        RefreshState();
        return;
    }
    bool changed = false;
    // Can differ only when SOURCE is not an identity field; the request then passes to the new
    // requester, and its text must follow.
    if (!node->_source.IsSame(source)) {
        node->_source = source;
        node->_sourceText = TextOf(source);
        changed = true;
    }
    if (node->_state != state) {
        node->_state = state;
        changed = true;
    }
    if (node->_priority != priority) {
        node->_priority = priority;
        changed = true;
    }
    // The node must not be used after this call, because a setter that calls back in may erase it.
    if (changed) RefreshState();
}

void BooleanStateRequests::RemoveStateRequest(const kiln::Object* source, std::int32_t priority, bool state) {
    // Unlike filing, this goes on: when SOURCE is not an identity field, a request can still match
    // on the other fields.
    if (!source) kiln::Debug::LogWarning(std::string(LOG_TAG) + "Removing request with null source!");
    auto node = FindNode(source, priority, state);
    if (node == _requests.end()) return;
    _requests.erase(node);
    RefreshState();
}

void BooleanStateRequests::SetDefaultState(bool defaultState) {
    _defaultState = defaultState;
    RefreshState();
}

void BooleanStateRequests::ResetState() {
    _requests.clear();
    RefreshState();
}

void BooleanStateRequests::RefreshState() {
    if (!KILN_ASSERT(_setState, "give BooleanStateRequests a setter before it is used")) return;
    // Passing true stops GetDesiredState from calling RefreshState again when it drops requests,
    // which would nest a second refresh in this one.
    CheckState([this](bool wanted) { _setState(wanted); }, true);
}

void BooleanStateRequests::CheckState(const std::function<void(bool wanted)>& onWrongState, bool isRefreshing) {
    if (!KILN_ASSERT(_getState, "give BooleanStateRequests a getter before it is used")) return;
    // Worked out before the getter is read, because with isRefreshing false this call may itself
    // run the setter.
    const bool wanted = GetDesiredState(isRefreshing);
    if (_getState() != wanted && onWrongState) onWrongState(wanted);
}

bool BooleanStateRequests::GetDesiredState(bool isRefreshing) {
    if (_requests.empty()) return _defaultState;
    bool result = _defaultState;
    std::int32_t best = std::numeric_limits<std::int32_t>::min();
    bool conflict = false;
    bool dropped = false;
    for (auto it = _requests.begin(); it != _requests.end();) {
        // Tests only whether the handle names an object, not whether that object is alive. The
        // iterator comes from erase, so the increment below is for kept requests only.
        if (!it->_source.IsSet()) {
            it = _requests.erase(it);
            dropped = true;
            continue;
        }
        if (it->_priority > best) {
            best = it->_priority;
            result = it->_state;
            // A higher priority makes any disagreement below it irrelevant. Requests (1, true),
            // (1, false), (5, true) raise the flag at the second and clear it at the third, giving
            // true.
            conflict = false;
        } else if (it->_priority == best && it->_state != result) {
            conflict = true;
        }
        ++it;
    }
    if (conflict) result = ResolveConflict(best);
    // Runs after the walk, since the setter may change the list and invalidate the iterator.
    if (dropped && !isRefreshing) RefreshState();
    return result;
}

const BooleanStateRequests::Request* BooleanStateRequests::FindRequest(const kiln::Object* source, std::int32_t priority,
                                                                        bool state) const {
    for (const Request& request : _requests)
        if (Matches(request, source, priority, state)) return &request;
    return nullptr;
}

void BooleanStateRequests::ForEachStateRequest(const DRequestAction& action) const {
    if (!action) return;
    const std::vector<Request> snapshot(_requests.begin(), _requests.end());
    for (const Request& request : snapshot) action(request._source, request._priority, request._state);
}

bool BooleanStateRequests::ResolveConflict(std::int32_t /*priority*/) const { return _defaultState; }

std::list<BooleanStateRequests::Request>::iterator BooleanStateRequests::FindNode(const kiln::Object* source, std::int32_t priority,
                                                                                  bool state) {
    for (auto it = _requests.begin(); it != _requests.end(); ++it)
        if (Matches(*it, source, priority, state)) return it;
    return _requests.end();
}

// Fields outside the identity set are not compared. With SOURCE and STATE one requester can hold
// both a true and a false request; with NULL_ everything matches, so AddStateRequest keeps
// updating a single entry.
bool BooleanStateRequests::Matches(const Request& request, const kiln::Object* source, std::int32_t priority, bool state) const {
    if (HasField(_requestIdFields, ERequestField::SOURCE) && !request._source.IsSame(source)) return false;
    if (HasField(_requestIdFields, ERequestField::PRIORITY) && request._priority != priority) return false;
    if (HasField(_requestIdFields, ERequestField::STATE) && request._state != state) return false;
    return true;
}
