#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <list>
#include <string>
#include <string_view>

/// Arbitrates one boolean setting that several independent parties want to
/// influence (block the back button, mute a channel, pause a queue, ...).
/// Each requester files or withdraws a request for a state at a priority; the
/// arbiter works out the wanted state and writes it through the setter, and
/// only when the getter reports a different state. With no request standing
/// the default state applies. Owned by the class whose setting it guards;
/// main thread only.
///
/// Requesters are known by their engine instance id, never by address: a
/// requester that is destroyed and an object later made at the same address
/// are two requesters. A destroyed requester's request still stands until it
/// is removed or the list is reset; the arbiter does not look at liveness.
///
/// The setter runs synchronously inside RequestState, Add/RemoveStateRequest,
/// SetDefaultState, ResetState/Clear and RefreshState, so a requester sees the
/// new state as soon as its call returns. Setter and getter may call back into
/// the arbiter.
class BooleanStateRequests {
public:
    using DSetState = std::function<void(bool value)>;
    using DGetState = std::function<bool()>;

    /// Which fields make two requests "the same request". `NULL_` stands for
    /// the empty set (named so because NULL is a macro); with it the first
    /// request in the list always matches.
    enum class ERequestField : std::int32_t { NULL_ = 0, SOURCE = 1, PRIORITY = 2, STATE = 4 };
    friend constexpr ERequestField operator|(ERequestField a, ERequestField b) {
        return ERequestField(std::int32_t(a) | std::int32_t(b));
    }
    friend constexpr ERequestField operator&(ERequestField a, ERequestField b) {
        return ERequestField(std::int32_t(a) & std::int32_t(b));
    }

    static constexpr ERequestField DEFAULT_ID_FIELDS = ERequestField::SOURCE;
    static constexpr const char* LOG_TAG = "[BooleanStateRequests] ";
    static constexpr std::int32_t DEFAULT_PRIORITY = 0;

    /// One standing request. `_source` is a handle (an instance id), so it
    /// turns absent when the requester dies but keeps its identity;
    /// `_sourceText` is the requester's text form when filed, for diagnostics.
    class Request final {
    public:
        Request(const kiln::Object* source, std::int32_t priority, bool state);

        kiln::Ref<const kiln::Object> _source;
        std::string _sourceText;
        std::int32_t _priority;
        bool _state;
    };

    /// A named token to file requests with when the requester is not an
    /// engine object. Owned by whoever makes it (a field or a local); never
    /// hand it to Destroy. Its text form is its name.
    class Context final : public kiln::Object {
    public:
        Context();   // named "Anon"
        explicit Context(std::string_view name);
        std::string ToString() const { return name(); }
    };

    using DRequestAction = std::function<void(const kiln::Ref<const kiln::Object>& source, std::int32_t priority, bool state)>;

    /// Stores the four values, then ResetState, so the default is written at
    /// once when the getter reports otherwise. Setter and getter are required.
    BooleanStateRequests(DSetState setState, DGetState getState, bool defaultState,
                         ERequestField requestIdFields = DEFAULT_ID_FIELDS);
    virtual ~BooleanStateRequests() = default;
    BooleanStateRequests(const BooleanStateRequests&) = delete;
    BooleanStateRequests& operator=(const BooleanStateRequests&) = delete;

    /// `wantRequest` true files (AddStateRequest), false withdraws
    /// (RemoveStateRequest). The call all users make.
    void RequestState(bool wantRequest, const kiln::Object* source, std::int32_t priority, bool wantState);
    /// A null source is refused with an error. A matching request is updated
    /// in place (refreshing only when something changed); otherwise the
    /// request is appended and the state refreshed.
    void AddStateRequest(const kiln::Object* source, std::int32_t priority, bool state);
    /// A null source logs a warning and still proceeds. No match: nothing
    /// happens, no refresh.
    void RemoveStateRequest(const kiln::Object* source, std::int32_t priority, bool state);

    void SetDefaultState(bool defaultState);
    /// Drops every request and refreshes, so the default state applies again.
    void ResetState();
    void Clear() { ResetState(); }

    /// Writes the wanted state when the getter reports another one.
    void RefreshState();
    /// Calls `onWrongState(wanted)` when the getter reports a state other than
    /// the wanted one; otherwise nothing.
    void CheckState(const std::function<void(bool wanted)>& onWrongState, bool isRefreshing);
    /// The arbitration: the state of the first request at the highest
    /// priority, or ResolveConflict when requests at that priority disagree,
    /// or the default with no requests. Requests without a source are dropped
    /// on the way (and, unless `isRefreshing`, the state refreshed).
    bool GetDesiredState(bool isRefreshing);

    /// The first request matching on the identity fields, or nullptr. A loan,
    /// valid until the request list next changes.
    const Request* FindRequest(const kiln::Object* source, std::int32_t priority, bool state) const;
    /// Calls `action` for every standing request in list order. The walk runs
    /// over a copy, so the action may file or withdraw requests. An empty
    /// action does nothing.
    void ForEachStateRequest(const DRequestAction& action) const;

    /// Called when the requests at the top priority disagree; the base
    /// answers the default state.
    virtual bool ResolveConflict(std::int32_t priority) const;

protected:
    /// For subclasses that fill the fields themselves.
    BooleanStateRequests() = default;

    DSetState _setState;
    DGetState _getState;
    bool _defaultState = false;
    ERequestField _requestIdFields = DEFAULT_ID_FIELDS;
    std::list<Request> _requests;

private:
    std::list<Request>::iterator FindNode(const kiln::Object* source, std::int32_t priority, bool state);
    bool Matches(const Request& request, const kiln::Object* source, std::int32_t priority, bool state) const;
};
