/*
 * Holds the non-template part of the scene helpers. The detail functions do the copying and error
 * logging for the Instantiate templates in the header. Hierarchy helpers recurse through parents
 * or children, so stack use follows the depth of the tree. Delayed calls either go straight to the
 * behaviour's own Invoke family or start one of the two routines here, which check a clock or
 * frame counter once per frame.
 */
#include "foundation/scene/SceneExtensions.h"

#include "engine/core/TypeInfo.h"
#include "engine/net/WebForm.h"
#include "engine/net/WebRequest.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Routine.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <typeindex>

namespace Extensions {

namespace detail {

kiln::GameObject* InstantiateNamed(std::string_view name) {
    const kiln::Prefab* prefab = kiln::Resources::Load<kiln::Prefab>(name);
    if (!prefab) {
        kiln::Debug::LogError("Couldn't load prefab \"" + std::string(name) + "\" from resources");
        return nullptr;
    }
    return InstantiateTemplate(*prefab);
}

kiln::GameObject* InstantiateTemplate(const kiln::Prefab& prefab) { return kiln::Instantiate(prefab); }

kiln::GameObject* InstantiateTemplate(const kiln::GameObject& original) { return kiln::Instantiate(original); }

void LogMissingComponent(const kiln::GameObject& copy, const std::string& typeName) {
    kiln::Debug::LogError("Object \"" + copy.ToString() + "\" does not have component \"" + typeName + "\" attached");
}

std::string ShortTypeName(const std::type_info& type) {
    // The registered name is preferred; the C++ name is cut down only for types the registry does
    // not know.
    if (const kiln::TypeInfo* info = kiln::TypeRegistry::Find(std::type_index(type))) return info->shortName();
    const std::string full = kiln::detail::FullTypeName(type);
    // Searching back from the first '<' keeps dots inside template arguments out of it: "A.B<C.D>"
    // gives "B<C.D>". Without a '<' the search covers the whole name.
    const std::size_t dot = full.rfind('.', full.find('<'));
    return dot == std::string::npos ? full : full.substr(dot + 1);
}

}  // namespace detail

namespace {

// Null is accepted because hardDestroyGameObject passes on whatever its handle holds, which may be
// nothing.
void DestroyAsPlaying(kiln::GameObject* object) {
    if (!object) return;
    if (kiln::Application::isPlaying()) kiln::Destroy(object);
    else kiln::DestroyImmediate(object);
}

// Kept apart from SetLayerRecursively so that the out-of-range message there is logged once and
// not again for each descendant.
void SetLayerBelow(kiln::GameObject& object, int layer) {
    object.SetLayer(layer);
    kiln::Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) SetLayerBelow(t.GetChild(i)->gameObject(), layer);
}

void SetTagBelow(kiln::GameObject& object, std::string_view tag) {
    object.SetTag(tag);
    kiln::Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) SetTagBelow(t.GetChild(i)->gameObject(), tag);
}

// The callback and the time are taken by value: the routine outlives the call that started it, so
// references to the caller's variables could dangle.
kiln::Routine CallAfterRealTime(DInvokedFunction method, float time) {
    const float startTime = kiln::Time::realtimeSinceStartup();
    while (kiln::Time::realtimeSinceStartup() < startTime + time) co_await kiln::NextFrame{};
    if (method) method();
}

// The test comes before the first wait. Started at frame 100 with frames 3, it waits through 100,
// 101 and 102 and calls the method at 103.
kiln::Routine CallAfterFrames(DInvokedFunction method, int frames) {
    const std::int64_t startFrame = kiln::Time::frameCount();
    while (kiln::Time::frameCount() < startFrame + frames) co_await kiln::NextFrame{};
    if (method) method();
}

// A channel as C# would cut it to a 32-bit integer, but clamped first.
std::uint32_t ChannelBits(float channel) {
    // Double is needed because the largest 32-bit integer, 2147483647, has no exact float; it
    // would round up to 2147483648 and overflow the cast below.
    const double scaled = static_cast<double>(channel) * 255.0;
    // NaN has to be caught before the clamp, which would let it through to an integer conversion
    // with undefined behaviour.
    if (std::isnan(scaled)) return 0;
    const double clamped = std::clamp(scaled, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    // The signed step drops the fraction and the unsigned one wraps negatives: 0.5 gives 127 (7F),
    // and -1 gives -255, printed as FFFFFF01.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(clamped));
}

}  // namespace

void hardDestroyGameObject(kiln::Ref<kiln::GameObject>& objectToDestroy) {
    DestroyAsPlaying(objectToDestroy.Get());
    // A deferred destroy leaves the object alive until the frame ends, so the handle is cleared by
    // hand here and again after the second destroy.
    objectToDestroy.Reset();
    objectToDestroy = kiln::GameObject::Create();
    DestroyAsPlaying(objectToDestroy.Get());
    objectToDestroy.Reset();
}

// Recursion climbs to the root first and names are added on the way back. For Leaf under Root, the
// root call returns "/Root" from an empty prefix, then "/Leaf" is appended.
std::string GetFullName(const kiln::GameObject& gob, char separator) {
    const kiln::GameObject* parent = gob.ParentObject();
    std::string prefix = parent ? GetFullName(*parent, separator) : std::string();
    return prefix + separator + gob.name();
}

std::string GetFullName(const kiln::Behaviour& behaviour, char separator) {
    return GetFullName(behaviour.gameObject(), separator);
}

// Each child's whole branch is searched before the next child, so a deep match can beat a
// shallower one: with A/X/N and B/N under targ, searching for N returns the one below A.
kiln::Transform* FindChildDeep(const kiln::Transform& targ, std::string_view name) {
    if (kiln::Transform* direct = targ.Find(name)) return direct;
    for (int i = 0; i < targ.childCount(); ++i)
        if (kiln::Transform* deeper = FindChildDeep(*targ.GetChild(i), name)) return deeper;
    return nullptr;
}

void SetLayerRecursively(kiln::GameObject& targ, int layer) {
    if (layer < 0 || layer > 31) kiln::Debug::Log("Layer: " + std::to_string(layer));
    SetLayerBelow(targ, layer);
}

void SetTagRecursively(kiln::GameObject& targ, std::string_view tag) { SetTagBelow(targ, tag); }

void Invoke(kiln::Behaviour& mb, const std::string& methodName, DInvokedFunction method, float time) {
    mb.Invoke(methodName, std::move(method), time);
}

void InvokeRepeating(kiln::Behaviour& mb, const std::string& methodName, DInvokedFunction method, float time,
                     float repeatRate) {
    mb.InvokeRepeating(methodName, std::move(method), time, repeatRate);
}

void InvokeRepeating(kiln::Behaviour& mb, const std::string& methodName, DInvokedFunction method, float interval) {
    mb.InvokeRepeating(methodName, std::move(method), interval, interval);
}

void CancelInvoke(kiln::Behaviour& mb, const std::string& methodName) { mb.CancelInvoke(methodName); }

void Invoke_TimeScaleIndependent(kiln::Behaviour& mb, DInvokedFunction method, float time) {
    mb.StartRoutine(CallAfterRealTime(std::move(method), time));
}

void Invoke_AfterFrames(kiln::Behaviour& mb, DInvokedFunction method, int frames) {
    mb.StartRoutine(CallAfterFrames(std::move(method), frames));
}

std::shared_ptr<kiln::WebRequest> HttpPost(const std::string& url, const std::map<std::string, std::string>& post) {
    kiln::WebForm form;
    for (const auto& [key, value] : post) form.AddField(key, value);
    return kiln::WebRequest::Post(url, form);
}

std::string ToRGBHash(kiln::Color color) {
    // A channel prints at most eight hex digits, so the longest text is 1 + 3 x 8 characters plus
    // the terminator, 26 bytes in all.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", static_cast<unsigned>(ChannelBits(color.r)),
                  static_cast<unsigned>(ChannelBits(color.g)), static_cast<unsigned>(ChannelBits(color.b)));
    return buffer;
}

std::string PrintFormatXML(std::string_view xml) {
    if (kiln::Application::isEditor()) return std::string(xml);
    std::string escaped;
    // This is only a starting size, as each bracket grows from one character to four: "<a>" ends
    // up as nine.
    escaped.reserve(xml.size());
    for (char c : xml) {
        if (c == '<') escaped += "&lt;";
        else if (c == '>') escaped += "&gt;";
        else escaped += c;
    }
    return escaped;
}

}  // namespace Extensions
