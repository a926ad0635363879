#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Color.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace kiln {
class Prefab;
class WebRequest;
}

namespace Extensions::detail {
/// A copy of the resource-store template `name`, or nullptr after the error
/// "Couldn't load prefab "<name>" from resources".
kiln::GameObject* InstantiateNamed(std::string_view name);
kiln::GameObject* InstantiateTemplate(const kiln::Prefab& prefab);
kiln::GameObject* InstantiateTemplate(const kiln::GameObject& original);
/// The error "Object "<copy>" does not have component "<type>" attached".
void LogMissingComponent(const kiln::GameObject& copy, const std::string& typeName);
/// The name a log uses for T: its registered short name, else the C++ name.
std::string ShortTypeName(const std::type_info& type);
}  // namespace Extensions::detail

/// Helpers on scene objects and time, shared by the whole project: copies of
/// templates with a typed result, ensure-a-component, hierarchy names and
/// searches, recursive layer and tag setting, a hard destroy, delayed calls
/// (game time, real time, frames), a form POST request, a colour code and an
/// XML text escape.
/// Main thread only. Returned pointers are loans for the current block.
namespace Extensions {

/// A callback run by the delayed-call helpers.
using DInvokedFunction = std::function<void()>;

// ---- Objects and components -------------------------------------------------

/// Copies the resource-store template `name` and returns the copy's T (see the
/// overload below). A missing template logs "Couldn't load prefab "<name>"
/// from resources" and gives nullptr. `o` only selects the helper.
template <class T>
T* Instantiate(const kiln::Object& o, std::string_view name) {
    (void)o;
    kiln::GameObject* copy = detail::InstantiateNamed(name);
    if (!copy) return nullptr;
    if (T* component = copy->GetComponent<T>()) return component;
    detail::LogMissingComponent(*copy, detail::ShortTypeName(typeid(T)));
    return nullptr;
}

/// Copies the template (a template asset, or a scene object used as one) and
/// returns the copy's component T. When the copy has none, logs "Object
/// "<copy>" does not have component "<T>" attached" and gives nullptr; the
/// copy stays in the scene. Never throws.
template <class T, class Template>
    requires std::is_same_v<Template, kiln::Prefab> || std::is_same_v<Template, kiln::GameObject>
T* Instantiate(const kiln::Object& o, const Template& original) {
    (void)o;
    kiln::GameObject* copy = detail::InstantiateTemplate(original);
    if (!copy) return nullptr;
    if (T* component = copy->GetComponent<T>()) return component;
    detail::LogMissingComponent(*copy, detail::ShortTypeName(typeid(T)));
    return nullptr;
}

/// The object's T; when it has none, a new T is added (its Awake runs inside
/// when the object is active), handed to `onNewComponent` and returned.
/// nullptr only when the engine refuses the component (an abstract T, a
/// destroyed object), after its error.
template <class T>
T* EnsureComponent(kiln::GameObject& obj, const std::function<void(T*)>& onNewComponent = {}) {
    static_assert(std::is_base_of_v<kiln::Component, T>, "EnsureComponent adds a component class, not an interface");
    if (T* existing = obj.GetComponent<T>()) return existing;
    T* added = obj.AddComponent<T>();
    if (added && onNewComponent) onNewComponent(added);
    return added;
}
template <class T>
T* EnsureComponent(kiln::Behaviour& behaviour, const std::function<void(T*)>& onNewComponent = {}) {
    return EnsureComponent<T>(behaviour.gameObject(), onNewComponent);
}

/// Destroys the object (at the end of the frame while the game runs, at once
/// otherwise) and clears the handle; then makes one new empty object and
/// destroys it the same way, leaving the handle cleared. An absent handle
/// skips the first destroy.
void hardDestroyGameObject(kiln::Ref<kiln::GameObject>& objectToDestroy);

/// The object's path from its root: separator + name for a root, else the
/// parent's full name, the separator and the name ("/Root/Child/Leaf").
std::string GetFullName(const kiln::GameObject& gob, char separator = '/');
std::string GetFullName(const kiln::Behaviour& behaviour, char separator = '/');

/// The direct child lookup (Transform::Find, which takes "a/b" paths); when it
/// finds nothing, each child in order is searched the same way, depth first.
/// The first hit wins; nullptr when nothing matches.
kiln::Transform* FindChildDeep(const kiln::Transform& targ, std::string_view name);

/// Sets the layer on the object and every descendant, inactive ones too. A
/// layer outside 0..31 is logged first as the message "Layer: <n>" and then
/// handed to the engine all the same, which refuses it (an assertion per
/// object) and keeps the old layer.
void SetLayerRecursively(kiln::GameObject& targ, int layer);
/// Sets the tag on the object and every descendant, inactive ones too.
void SetTagRecursively(kiln::GameObject& targ, std::string_view tag);

// ---- Timing -----------------------------------------------------------------
// The callbacks run on the main thread from the behaviour's frame updates and
// stop with its object (deactivated or destroyed).

/// The engine's delayed, repeating and cancelled calls on game time, keyed by
/// `methodName` on this behaviour (one name, one behaviour): they follow the
/// time scale, and CancelInvoke reaches only this behaviour's calls of that
/// name. Times in seconds.
void Invoke(kiln::Behaviour& mb, const std::string& methodName, DInvokedFunction method, float time);
void InvokeRepeating(kiln::Behaviour& mb, const std::string& methodName, DInvokedFunction method, float time,
                     float repeatRate);
/// Both the first delay and the repeat rate are `interval`.
void InvokeRepeating(kiln::Behaviour& mb, const std::string& methodName, DInvokedFunction method, float interval);
void CancelInvoke(kiln::Behaviour& mb, const std::string& methodName);

/// Calls `method` once the real (unscaled) time since this call reaches `time`
/// seconds, checked once per frame; a time of 0 or less calls it inside this
/// call. Runs as a routine of `mb` (nothing starts on an inactive object).
void Invoke_TimeScaleIndependent(kiln::Behaviour& mb, DInvokedFunction method, float time);
/// Calls `method` once the frame count has advanced by `frames` (1: the next
/// frame); 0 or less calls it inside this call. A routine of `mb`.
void Invoke_AfterFrames(kiln::Behaviour& mb, DInvokedFunction method, int frames);

// ---- Other ------------------------------------------------------------------

/// The engine's POST request for `url` with a form of one field per entry of
/// `post`, in the map's (key) order, url-encoded; not sent yet, so the caller
/// may add headers first and then Send it.
std::shared_ptr<kiln::WebRequest> HttpPost(const std::string& url, const std::map<std::string, std::string>& post);

/// "#RRGGBB": each channel times 255, cut toward zero, as at least two
/// upper-case hex digits; alpha is ignored. A channel outside [0, 1] gives
/// what a 32-bit integer gives ("#1FE0000" for red 2; a negative channel as
/// its two's complement); NaN counts as 0.
std::string ToRGBHash(kiln::Color color);

/// Inside the editor the text unchanged; otherwise (always, in this engine)
/// every "<" written as "&lt;" and every ">" as "&gt;".
std::string PrintFormatXML(std::string_view xml);

}  // namespace Extensions
