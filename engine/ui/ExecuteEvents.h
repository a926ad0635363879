#pragma once

#include "engine/ui/EventHandlers.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>

namespace kiln {

class GameObject;
struct PointerEventData;

/// Sends events to handler components (see EventHandlers.h).
///
/// A handler counts when it is a component of the object that implements H
/// and, if it is a behaviour, is enabled; the object must be active in the
/// hierarchy. Calls run in component order over a snapshot, so handlers
/// may add, remove or destroy components; a handler destroyed by an earlier
/// one is skipped. An exception from a handler is logged with its object and
/// the remaining handlers still run.
namespace ExecuteEvents {

namespace detail {
using Caller = std::function<bool(Component&)>;   // true when it handled
bool ExecuteOn(GameObject& target, const Caller& call);
bool CanHandle(const GameObject& object, const std::function<bool(const Component&)>& isHandler);
GameObject* FindHandler(GameObject& root, const std::function<bool(const Component&)>& isHandler);
}  // namespace detail

/// Calls fn on every H handler of target; true when at least one ran.
template <class H>
bool Execute(GameObject& target, PointerEventData& eventData, void (H::*fn)(PointerEventData&)) {
    return detail::ExecuteOn(target, [&](Component& c) {
        H* handler = dynamic_cast<H*>(&c);
        if (!handler) return false;
        (handler->*fn)(eventData);
        return true;
    });
}

/// Whether the object itself has an H handler that counts.
template <class H>
bool CanHandle(const GameObject& object) {
    return detail::CanHandle(object, [](const Component& c) { return dynamic_cast<const H*>(&c) != nullptr; });
}

/// The object or its nearest ancestor with an H handler that counts, or
/// nullptr. A loan.
template <class H>
GameObject* GetEventHandler(GameObject& root) {
    return detail::FindHandler(root, [](const Component& c) { return dynamic_cast<const H*>(&c) != nullptr; });
}

/// Executes on GetEventHandler<H>(root); returns the object that handled it
/// (absent when none did, or when a handler destroyed it).
template <class H>
Ref<GameObject> ExecuteHierarchy(GameObject& root, PointerEventData& eventData, void (H::*fn)(PointerEventData&)) {
    const Ref<GameObject> handler = GetEventHandler<H>(root);
    if (GameObject* target = handler.Get(); target && Execute<H>(*target, eventData, fn)) return handler;
    return nullptr;
}

}  // namespace ExecuteEvents

}  // namespace kiln
