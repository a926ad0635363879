/*
 * Turns the curves of animation clips into reads and writes on live objects, and collects and
 * sends the clips' events. AddClip resolves each curve's path and property text to a binding
 * shared between clips, and records the value found then as its default. An evaluation starts with
 * BeginPose, which loads current values into _accum; each layer runs BeginLayer, adds weighted
 * samples or defaults, and is folded in by EndLayer; ApplyPose writes back what was touched.
 * BeginPose and BeginLayer size the per-binding arrays, so clips must be added before a pose
 * begins.
 */
#include "engine/anim/detail/PoseBindings.h"

#include "engine/anim/AnimationClip.h"
#include "engine/core/Messages.h"

#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"
#include "engine/core/detail/ObjectStore.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/runtime/Debug.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kiln::detail {

namespace {

using Kind = AnimatedProperty::Kind;

// The parts are views into `text`, which must outlive them. Empty parts are kept and the result
// has at least one, so front() needs no check: "a..b" gives "a", "", "b".
std::vector<std::string_view> SplitDots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

// Axis and colour letters share the indices 0 to 3. A caller that accepts only one of the two
// spellings has to refuse the other itself.
int ChannelOf(std::string_view name) {
    if (name == "x" || name == "r") return 0;
    if (name == "y" || name == "g") return 1;
    if (name == "z" || name == "b") return 2;
    if (name == "w" || name == "a") return 3;
    return -1;
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// "Type.field[.channel]" where Type may itself hold dots (a full name).
bool ParseFieldProperty(const std::vector<std::string_view>& parts, AnimatedProperty& out, std::string& error) {
    // Tries the longest type name first, leaving at least one part for the field: "a.B.size.x" is
    // tried as "a.B.size", then "a.B", then "a". The caller has made sure that there are two parts
    // or more.
    for (std::size_t typeParts = parts.size() - 1; typeParts >= 1; --typeParts) {
        std::string typeName;
        for (std::size_t i = 0; i < typeParts; ++i) typeName += (i ? "." : "") + std::string(parts[i]);
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (!type) continue;
        const std::size_t rest = parts.size() - typeParts;
        // Only a field and a channel may follow the type. A shorter type name would leave even
        // more parts over, so the search ends here.
        if (rest > 2) break;
        if (type->IsA(Transform::StaticType())) {
            error = "transform fields are animated as localPosition, localEulerAngles, localRotation or localScale";
            return false;
        }
        out.componentType = typeName;
        out.fieldName = std::string(parts[typeParts]);
        out.channel = -1;
        if (rest == 2) {
            out.channel = ChannelOf(parts[typeParts + 1]);
            if (out.channel < 0) {
                error = "unknown channel '" + std::string(parts[typeParts + 1]) + "'";
                return false;
            }
        }
        // A channel after "enabled" makes it an ordinary field, because the enabled flag has no
        // channels.
        out.kind = (IsOneOf(out.fieldName, {"enabled", "m_Enabled"}) && rest == 1) ? Kind::Enabled : Kind::Field;
        return true;
    }
    error = "no registered component type in '" + std::string(parts.front()) + "...'";
    return false;
}

// outChannels is written only when the type matches. The count is the upper limit Bind sets on a
// curve's channel.
bool IsVectorType(std::type_index t, int& outChannels) {
    if (t == typeid(Vector2)) outChannels = 2;
    else if (t == typeid(Vector3)) outChannels = 3;
    else if (t == typeid(Vector4) || t == typeid(Color) || t == typeid(Quaternion)) outChannels = 4;
    else return false;
    return true;
}

// These are the types ReadField and WriteField convert to and from a float. Their curves carry no
// channel.
bool IsScalarType(std::type_index t) {
    return t == typeid(float) || t == typeid(double) || t == typeid(int) || t == typeid(bool);
}

// Both name and type must match: a "color" field of another type is passed over and the next
// spelling tried.
const FieldInfo* FindColorField(const Component& c) {
    for (const char* name : {"color", "_color", "m_Color"}) {
        const FieldInfo* field = c.GetType().FindField(name);
        if (field && field->cppType == typeid(Color)) return field;
    }
    return nullptr;
}

void* FieldAddress(const FieldInfo& field, Object& owner) { return field.address(static_cast<void*>(&owner)); }

// `channel` is ignored for scalars, where it is -1. The last line indexes raw floats without a
// check, relying on Bind to have accepted only vector types with a channel inside their size.
float ReadField(const FieldInfo& field, Object& owner, int channel) {
    void* at = FieldAddress(field, owner);
    if (field.cppType == typeid(float)) return *static_cast<float*>(at);
    if (field.cppType == typeid(double)) return static_cast<float>(*static_cast<double*>(at));
    if (field.cppType == typeid(int)) return static_cast<float>(*static_cast<int*>(at));
    if (field.cppType == typeid(bool)) return *static_cast<bool*>(at) ? 1.0f : 0.0f;
    return static_cast<float*>(at)[channel];   // vectors and colours are runs of floats
}

// The counterpart of ReadField, under the same conditions. Blended values may fall between the
// ones a field can hold: 2.7 is stored in an int as 3, and 0.4 in a bool as false.
void WriteField(const FieldInfo& field, Object& owner, int channel, float value) {
    void* at = FieldAddress(field, owner);
    if (field.cppType == typeid(float)) *static_cast<float*>(at) = value;
    else if (field.cppType == typeid(double)) *static_cast<double*>(at) = value;
    else if (field.cppType == typeid(int)) *static_cast<int*>(at) = Mathf::RoundToInt(value);
    else if (field.cppType == typeid(bool)) *static_cast<bool*>(at) = value >= 0.5f;
    else static_cast<float*>(at)[channel] = value;
}

float QuaternionChannel(const Quaternion& q, int channel) {
    switch (channel) {
        case 0: return q.x;
        case 1: return q.y;
        case 2: return q.z;
        default: return q.w;
    }
}

void SetQuaternionChannel(Quaternion& q, int channel, float value) {
    switch (channel) {
        case 0: q.x = value; break;
        case 1: q.y = value; break;
        case 2: q.z = value; break;
        default: q.w = value; break;
    }
}

bool IsTransformKind(Kind kind) {
    return kind == Kind::LocalPosition || kind == Kind::LocalEulerAngles || kind == Kind::LocalRotation || kind == Kind::LocalScale;
}

// Every kind other than position and scale reads as Euler angles, so callers handle LocalRotation
// before they come here.
Vector3 ReadTransformVector(const Transform& t, Kind kind) {
    if (kind == Kind::LocalPosition) return t.localPosition();
    if (kind == Kind::LocalScale) return t.localScale();
    return t.localEulerAngles();
}

// A transform without children whose object only draws a mesh: nothing but
// a render phase reads where it is (no collider, body, joint, agent, camera,
// audio or behaviour can sit on it or below it).
bool IsDrawOnlyLeaf(const Transform& t) {
    if (t.childCount() != 0) return false;
    for (const Component* c : t.gameObject().components()) {
        // Types are compared exactly, not with IsA: a class derived from a renderer might read the
        // transform, so it rules the object out.
        const TypeInfo* type = &c->GetType();
        if (type != &Transform::StaticType() && type != &MeshFilter::StaticType() && type != &MeshRenderer::StaticType() &&
            type != &SkinnedMeshRenderer::StaticType())
            return false;
    }
    return true;
}

}  // namespace

// Tries the transform names, then the active flag, then a bare colour, and last "Type.field". The
// result is built in a local and copied on success, so `out` is unchanged when this returns false
// and `error` says why.
bool ParseAnimatedProperty(std::string_view text, AnimatedProperty& out, std::string& error) {
    const std::vector<std::string_view> parts = SplitDots(text);
    AnimatedProperty p;
    const std::string_view head = parts.front();
    const bool twoParts = parts.size() == 2;
    auto transformChannel = [&](Kind kind, int maxChannel) {
        p.kind = kind;
        p.channel = twoParts ? ChannelOf(parts[1]) : -1;
        // ChannelOf also takes colour letters, so they are refused by name; otherwise
        // "localPosition.r" would pass as x. maxChannel is 2 for vectors, which refuses w, and 3
        // for rotations.
        if (!twoParts || p.channel < 0 || p.channel > maxChannel || parts[1] == "r" || parts[1] == "g" || parts[1] == "b" ||
            parts[1] == "a") {
            error = "'" + std::string(text) + "' needs a channel x, y, z" + (maxChannel == 3 ? " or w" : "");
            return false;
        }
        out = p;
        return true;
    };
    if (IsOneOf(head, {"localPosition", "m_LocalPosition"})) return transformChannel(Kind::LocalPosition, 2);
    if (IsOneOf(head, {"localEulerAngles", "localEulerAnglesRaw", "localEulerAnglesBaked"}))
        return transformChannel(Kind::LocalEulerAngles, 2);
    if (IsOneOf(head, {"localRotation", "m_LocalRotation"})) return transformChannel(Kind::LocalRotation, 3);
    if (IsOneOf(head, {"localScale", "m_LocalScale"})) return transformChannel(Kind::LocalScale, 2);
    if (parts.size() == 1 && IsOneOf(head, {"active", "m_IsActive"})) {
        p.kind = Kind::Active;
        out = p;
        return true;
    }
    // A registered type with this name wins, and the text is then read as "Type.field". Here
    // componentType stays empty, which tells Bind to search the object's components for a colour
    // field.
    if (IsOneOf(head, {"color", "m_Color"}) && twoParts && !TypeRegistry::Find(head)) {
        p.kind = Kind::Color;
        p.channel = ChannelOf(parts[1]);
        if (p.channel < 0) {
            error = "'" + std::string(text) + "' needs a channel r, g, b or a";
            return false;
        }
        out = p;
        return true;
    }
    if (parts.size() < 2) {
        error = "unknown property '" + std::string(text) + "'";
        return false;
    }
    if (!ParseFieldProperty(parts, p, error)) {
        error = "'" + std::string(text) + "': " + error;
        return false;
    }
    out = p;
    return true;
}

// ---- PoseBindings -------------------------------------------------------------

void PoseBindings::Clear() {
    // Keys, groups and clip entries all hold indices into _bindings, so they have to be dropped
    // together. Clips added afterwards take new defaults from what the objects hold at that time.
    _skipped.clear();
    _bindings.clear();
    _groups.clear();
    _bindingByKey.clear();
    _clipCurves.clear();
}

// Clips are recognised by instance id; no pointer to them is stored here.
bool PoseBindings::HasClip(const AnimationClip& clip) const {
    const InstanceID id = clip.GetInstanceID();
    return std::any_of(_clipCurves.begin(), _clipCurves.end(), [&](const ClipCurves& c) { return c.clip == id; });
}

PoseBindings::ClipCurves* PoseBindings::FindClip(const AnimationClip& clip) {
    const InstanceID id = clip.GetInstanceID();
    for (ClipCurves& c : _clipCurves)
        if (c.clip == id) return &c;
    return nullptr;
}

// Keeps one binding index per curve, in curve order, because AddClipSample pairs the two by
// position. A curve that could not be resolved keeps its place with -1. Adding a clip a second
// time does nothing.
void PoseBindings::AddClip(GameObject& root, const AnimationClip& clip) {
    if (HasClip(clip)) return;
    ClipCurves entry;
    entry.clip = clip.GetInstanceID();
    entry.bindings.reserve(clip.curves().size());
    for (const AnimationClipCurve& curve : clip.curves()) entry.bindings.push_back(Bind(root, curve.path, curve.property, clip));
    // One slot per curve, handed to Evaluate along with the time whenever this clip is sampled.
    entry.segments.assign(entry.bindings.size(), 0);
    _clipCurves.push_back(std::move(entry));
    _drawOnlyGeneration = 0;   // new transforms: take the flags again
}

// Curves with the same path and property text share one binding, also across clips, which is what
// lets their samples blend. A failure is stored under its key as -1, so the warning is logged once
// and not again until Clear.
int PoseBindings::Bind(GameObject& root, const std::string& path, const std::string& property, const AnimationClip& clip) {
    const std::string key = path + "\n" + property;
    if (auto it = _bindingByKey.find(key); it != _bindingByKey.end()) return it->second;

    auto unresolved = [&](const std::string& why) {
        Debug::LogWarning("AnimationClip '" + clip.name() + "': " + why + " (path '" + path + "', property '" + property + "')", &root);
        _bindingByKey.emplace(key, -1);
        return -1;
    };
    Binding b;
    std::string error;
    if (!ParseAnimatedProperty(property, b.property, error)) return unresolved(error);
    // An empty path means the root object itself.
    Transform* targetTransform = path.empty() ? &root.transform() : root.transform().Find(path);
    if (!targetTransform) return unresolved("no object at that path below '" + root.name() + "'");
    GameObject& target = targetTransform->gameObject();

    const AnimatedProperty& p = b.property;
    if (IsTransformKind(p.kind)) {
        b.target = Ref<Object>(targetTransform);
    } else if (p.kind == Kind::Active) {
        b.target = Ref<Object>(&target);
    } else if (p.kind == Kind::Color && p.componentType.empty()) {
        // The first component with a suitable colour field wins, in component order.
        for (Component* c : target.components()) {
            if ((b.field = FindColorField(*c))) {
                b.target = Ref<Object>(c);
                break;
            }
        }
        if (!b.field) return unresolved("no component with a Color field 'color'");
    } else {
        const TypeInfo* type = TypeRegistry::Find(p.componentType);
        Component* owner = nullptr;
        // IsA lets a curve that names a base class find a derived component. With several matches
        // the first one is animated.
        for (Component* c : target.components())
            if (type && c->GetType().IsA(*type)) {
                owner = c;
                break;
            }
        if (!owner) return unresolved("no " + p.componentType + " on '" + target.name() + "'");
        b.target = Ref<Object>(owner);
        if (p.kind == Kind::Enabled) {
            // Read and WriteSingle cast the target to Behaviour without a check, so one that is
            // not a Behaviour has to be refused here.
            if (!dynamic_cast<Behaviour*>(owner)) return unresolved(p.componentType + " has no enabled flag");
        } else {
            // The look-up uses the component's actual type, so a curve naming a base class can
            // also reach a field declared in the derived class.
            b.field = owner->GetType().FindField(p.fieldName);
            if (!b.field) return unresolved(p.componentType + " has no registered field '" + p.fieldName + "'");
            int channels = 0;
            const bool vector = IsVectorType(b.field->cppType, channels);
            // A vector field needs a channel within its size and a scalar field must have none. A
            // Vector2 with ".z" asks for channel 2 of 2 and is refused, as is a float with ".x".
            // ReadField and WriteField depend on this check for their pointer arithmetic.
            if (vector ? (p.channel < 0 || p.channel >= channels) : (!IsScalarType(b.field->cppType) || p.channel >= 0))
                return unresolved("field '" + p.fieldName + "' of type " + b.field->typeName + " cannot take this curve");
        }
    }

    if (IsTransformKind(p.kind)) {
        // The channels of one property of one transform form a group, so they are read and written
        // together. Position and rotation of the same transform are separate groups.
        for (std::size_t g = 0; g < _groups.size(); ++g)
            if (_groups[g].kind == p.kind && _groups[g].transform.IsSame(b.target)) b.group = static_cast<int>(g);
        if (b.group < 0) {
            _groups.push_back({b.target, p.kind, {-1, -1, -1, -1}});
            b.group = static_cast<int>(_groups.size()) - 1;
        }
    }
    // The default is whatever the object holds when the curve is bound. A clip added after a pose
    // has been applied therefore records posed values for its new bindings.
    b.defaultValue = Read(b);
    const int index = static_cast<int>(_bindings.size());
    if (b.group >= 0) _groups[static_cast<std::size_t>(b.group)].channels[p.channel] = index;
    _bindings.push_back(std::move(b));
    _bindingByKey.emplace(key, index);
    return index;
}

// A target that no longer resolves reads as its default. The casts hold because Bind chose the
// target's type by the property's kind.
float PoseBindings::Read(const Binding& b) const {
    Object* target = b.target.Get();
    if (!target) return b.defaultValue;
    const AnimatedProperty& p = b.property;
    switch (p.kind) {
        case Kind::LocalPosition:
        case Kind::LocalEulerAngles:
        case Kind::LocalScale: return ReadTransformVector(*static_cast<Transform*>(target), p.kind)[p.channel];
        case Kind::LocalRotation: return QuaternionChannel(static_cast<Transform*>(target)->localRotation(), p.channel);
        case Kind::Active: return static_cast<GameObject*>(target)->activeSelf() ? 1.0f : 0.0f;
        case Kind::Enabled: return static_cast<Behaviour*>(target)->enabled() ? 1.0f : 0.0f;
        case Kind::Color:
        case Kind::Field: return ReadField(*b.field, *target, p.channel);
    }
    return 0.0f;
}

// Returns true when the flags were taken again. Looking through each object's components is worth
// doing only after the scene generation has changed or AddClip has reset the stored one.
bool PoseBindings::RefreshDrawOnly() {
    const std::uint64_t generation = ObjectStore::Get().sceneGeneration();
    if (generation == _drawOnlyGeneration) return false;
    _drawOnlyGeneration = generation;
    for (TransformGroup& g : _groups) {
        const auto* t = static_cast<const Transform*>(g.transform.Get());
        g.drawOnly = t && IsDrawOnlyLeaf(*t);
    }
    return true;
}

// The flags change only with the mode or the scene's structure: most
// evaluations keep the last ones.
void PoseBindings::MarkSkipped(bool skipDrawOnly) {
    // With skipping off the flags are not refreshed at all; they are brought up to date the next
    // time it is on.
    const bool retaken = skipDrawOnly && RefreshDrawOnly();
    const std::size_t n = _bindings.size();
    // The size test catches bindings added since the last call, for which _skipped has no entries
    // yet.
    if (!retaken && skipDrawOnly == _skipping && _skipped.size() == n) return;
    _skipping = skipDrawOnly;
    _skipped.assign(n, 0);
    if (!skipDrawOnly) return;
    // Only transform channels are ever skipped. Fields, colours and the active and enabled flags
    // have no group and are always evaluated.
    for (std::size_t i = 0; i < n; ++i)
        if (const int g = _bindings[i].group; g >= 0 && _groups[static_cast<std::size_t>(g)].drawOnly) _skipped[i] = 1;
}

// Loads the objects' current values as the base that the layers blend over. A skipped binding
// keeps a stale _accum entry, which does no harm because it gathers no weight and its group is not
// written.
void PoseBindings::BeginPose(bool skipDrawOnly) {
    const std::size_t n = _bindings.size();
    _accum.resize(n);
    _touched.assign(n, 0);
    MarkSkipped(skipDrawOnly);
    for (std::size_t i = 0; i < n; ++i) {
        const Binding& b = _bindings[i];
        // Two spellings of one channel ("localPosition.x", "m_LocalPosition.x") share it: the group holds the last.
        if (!_skipped[i] && (b.group < 0 || _groups[static_cast<std::size_t>(b.group)].channels[b.property.channel] != static_cast<int>(i)))
            _accum[i] = Read(b);
    }
    // The rest, a transform's channels, from one look-up and one read of the transform.
    for (const TransformGroup& g : _groups) {
        if (skipDrawOnly && g.drawOnly) continue;
        // When the transform is gone its channels take their defaults, the same fallback as in
        // Read.
        const auto* t = static_cast<const Transform*>(g.transform.Get());
        if (g.kind == Kind::LocalRotation) {
            const Quaternion q = t ? t->localRotation() : Quaternion{};
            for (int c = 0; c < 4; ++c)
                if (const int index = g.channels[c]; index >= 0)
                    _accum[static_cast<std::size_t>(index)] = t ? QuaternionChannel(q, c) : _bindings[static_cast<std::size_t>(index)].defaultValue;
            continue;
        }
        const Vector3 v = t ? ReadTransformVector(*t, g.kind) : Vector3{};
        for (int c = 0; c < 3; ++c)
            if (const int index = g.channels[c]; index >= 0)
                _accum[static_cast<std::size_t>(index)] = t ? v[c] : _bindings[static_cast<std::size_t>(index)].defaultValue;
    }
}

// Sums and weights start again for each layer, while _accum carries the result of the layers
// below.
void PoseBindings::BeginLayer() {
    _layerSum.assign(_bindings.size(), 0.0f);
    _layerWeight.assign(_bindings.size(), 0.0f);
}

// Adds one clip's share to the layer as weighted sums, which EndLayer divides by the total weight.
// With writeDefaults, bindings this clip does not drive receive their default at the same weight,
// so they go back to it as the state blends in.
void PoseBindings::AddClipSample(const AnimationClip& clip, float time, float weight, bool writeDefaults) {
    if (weight <= 0.0f) return;
    ClipCurves* entry = FindClip(clip);
    if (writeDefaults) _covered.assign(_bindings.size(), 0);
    // A clip that was never added has no entry and drives nothing; with writeDefaults it then
    // pulls every binding that is not skipped towards its default.
    if (entry) {
        const std::vector<AnimationClipCurve>& curves = clip.curves();
        // The smaller count keeps the index valid in both lists should they differ in length.
        const std::size_t count = std::min(curves.size(), entry->bindings.size());
        for (std::size_t i = 0; i < count; ++i) {
            const int b = entry->bindings[i];
            if (b < 0 || _skipped[static_cast<std::size_t>(b)]) continue;
            _layerSum[static_cast<std::size_t>(b)] += weight * curves[i].curve.Evaluate(time, entry->segments[i]);
            _layerWeight[static_cast<std::size_t>(b)] += weight;
            if (writeDefaults) _covered[static_cast<std::size_t>(b)] = 1;
        }
    }
    if (!writeDefaults) return;
    for (std::size_t b = 0; b < _bindings.size(); ++b) {
        if (_covered[b] || _skipped[b]) continue;
        _layerSum[b] += weight * _bindings[b].defaultValue;
        _layerWeight[b] += weight;
    }
}

// Has the effect of a sample with writeDefaults from a clip without curves.
void PoseBindings::AddDefaults(float weight) {
    if (weight <= 0.0f) return;
    for (std::size_t b = 0; b < _bindings.size(); ++b) {
        if (_skipped[b]) continue;
        _layerSum[b] += weight * _bindings[b].defaultValue;
        _layerWeight[b] += weight;
    }
}

// Works out the layer's average, then blends it over the layers below. With _accum at 10 and one
// sample of 2 at weight 0.5, the sum is 1 and the average 2; the missing half of the weight keeps
// the old value, giving 6, and a layer weight of 0.5 gives 8.
void PoseBindings::EndLayer(float layerWeight) {
    const float lw = Mathf::Clamp01(layerWeight);
    for (std::size_t b = 0; b < _bindings.size(); ++b) {
        const float w = _layerWeight[b];
        // A binding without a sample in this layer keeps the value from below, and is not marked
        // for writing on this layer's account.
        if (w <= 0.0f) continue;
        const float value = _layerSum[b] / w;
        // Weights totalling more than 1 are already evened out by the division. The cap stops the
        // blend from running past the average.
        const float layerValue = Mathf::LerpUnclamped(_accum[b], value, Mathf::Min(w, 1.0f));
        _accum[b] = Mathf::LerpUnclamped(_accum[b], layerValue, lw);
        _touched[b] = 1;
    }
}

// Bindings no layer touched are not written, so values set by other code stay as they are.
// Transform channels wait for their group, so each transform property is set at most once per
// group.
void PoseBindings::ApplyPose() {
    for (std::size_t b = 0; b < _bindings.size(); ++b)
        if (_touched[b] && _bindings[b].group < 0) WriteSingle(_bindings[b], _accum[b]);
    for (const TransformGroup& g : _groups)
        if (!_skipping || !g.drawOnly) WriteGroup(g);
}

void PoseBindings::WriteSingle(const Binding& b, float value) {
    Object* target = b.target.Get();
    if (!target) return;
    switch (b.property.kind) {
        case Kind::Active: {
            auto* go = static_cast<GameObject*>(target);
            const bool on = value >= 0.5f;
            // The flag is compared first so that SetActive is called only on a real change, not on
            // every evaluation. A blend between off and on switches at 0.5.
            if (go->activeSelf() != on) go->SetActive(on);
            break;
        }
        case Kind::Enabled: {
            auto* behaviour = static_cast<Behaviour*>(target);
            const bool on = value >= 0.5f;
            if (behaviour->enabled() != on) behaviour->SetEnabled(on);
            break;
        }
        case Kind::Color:
        case Kind::Field: WriteField(*b.field, *target, b.property.channel, value); break;
        default: break;
    }
}

// Gathers the group's channels into one value and calls the setter once. Channels that are not
// animated or not touched keep what the transform holds now: a curve on x alone leaves y and z in
// place.
void PoseBindings::WriteGroup(const TransformGroup& g) {
    bool any = false;
    for (int index : g.channels)
        if (index >= 0 && _touched[static_cast<std::size_t>(index)]) any = true;
    if (!any) return;
    auto* t = static_cast<Transform*>(g.transform.Get());
    if (!t) return;
    auto channelValue = [&](int channel, float current) {
        const int index = g.channels[channel];
        return index >= 0 && _touched[static_cast<std::size_t>(index)] ? _accum[static_cast<std::size_t>(index)] : current;
    };
    if (g.kind == Kind::LocalRotation) {
        const Quaternion current = t->localRotation();
        Quaternion q = current;
        for (int c = 0; c < 4; ++c) SetQuaternionChannel(q, c, channelValue(c, QuaternionChannel(current, c)));
        // Channels are blended one by one, so the result is generally not of unit length. Half of
        // (0, 0, 0, 1) and half of (0, 0, 1, 0) give (0, 0, 0.5, 0.5), about 0.71 long, which has
        // to be normalised before it is a rotation.
        q = Quaternion::Normalize(q);
        if (q.x != current.x || q.y != current.y || q.z != current.z || q.w != current.w) t->SetLocalRotation(q);
        return;
    }
    const Vector3 current = ReadTransformVector(*t, g.kind);
    const Vector3 value{channelValue(0, current.x), channelValue(1, current.y), channelValue(2, current.z)};
    // An exact comparison: a pose that has not moved makes no call to the transform.
    if (value.x == current.x && value.y == current.y && value.z == current.z) return;
    if (g.kind == Kind::LocalPosition) t->SetLocalPosition(value);
    else if (g.kind == Kind::LocalScale) t->SetLocalScale(value);
    else t->SetLocalEulerAngles(value);
}

// ---- Events -------------------------------------------------------------------

void CollectEvents(const AnimationClip& clip, float from, float to, bool includeFrom, WrapMode mode,
                   std::vector<AnimationEvent>& out) {
    const std::vector<AnimationEvent>& events = clip.events();
    // `from` and `to` are running times that are not wrapped into the clip. Leaving the start
    // point out lets successive steps join without repeats: after a step to 0.5, the step from 0.5
    // to 1 does not fire an event at 0.5 again.
    if (events.empty() || (from == to && !includeFrom)) return;
    const bool backwards = to < from;
    const float lo = backwards ? to : from;
    const float hi = backwards ? from : to;
    const float length = clip.length();
    // (lo, hi] forwards, [lo, hi) backwards; the start point only when asked.
    auto inRange = [&](float t) {
        if (backwards) return (t >= lo && t < hi) || (includeFrom && t == hi);
        return (t > lo && t <= hi) || (includeFrom && t == lo);
    };
    std::vector<std::pair<float, std::size_t>> hits;
    auto consider = [&](float t, std::size_t index) {
        if (inRange(t)) hits.emplace_back(t, index);
    };
    const bool repeats = (mode == WrapMode::Loop || mode == WrapMode::PingPong) && length > 0.0f;
    // A ping-pong cycle runs the clip forwards and back, so it takes twice the length.
    const float period = mode == WrapMode::PingPong ? 2.0f * length : length;
    // A huge step over a tiny looping clip must not flood the frame.
    const float first = repeats ? Mathf::Max(lo, hi - 64.0f * period) : lo;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const float e = events[i].time;
        // Events placed outside the clip never fire.
        if (e < 0.0f || e > length) continue;
        if (!repeats) {
            consider(e, i);
            continue;
        }
        // Passes start at time 0: an event at the very end fires at the end of each pass, not at the start.
        const float kStart = Mathf::Max(0.0f, std::floor((first - e) / period) - 1.0f);
        // The passes tried reach one beyond each end, and inRange drops the surplus. For a loop of
        // length 2, an event at 0.5 and a step from 3 to 5, k runs from 0 to 3, giving 0.5, 2.5,
        // 4.5 and 6.5; only 4.5 is kept.
        const float kEnd = std::floor((hi - e) / period) + 1.0f;
        for (float k = kStart; k <= kEnd; k += 1.0f) {
            consider(e + k * period, i);
            // The way back meets the event again, mirrored in the cycle: with length 2 and an
            // event at 0.5, at 0.5 and at 3.5. Events at either end are left out because their
            // mirrored time coincides with a forward one and they would fire twice.
            if (mode == WrapMode::PingPong && e > 0.0f && e < length) consider(k * period + period - e, i);
        }
    }
    // Hits were gathered event by event, so they are put in playing order, later times first when
    // running backwards. The stable sort keeps events at the same time in the clip's own order.
    std::stable_sort(hits.begin(), hits.end(), [&](const auto& a, const auto& b) {
        return backwards ? a.first > b.first : a.first < b.first;
    });
    // Hits are appended, so whatever `out` already holds is kept.
    for (const auto& [t, index] : hits) out.push_back(events[index]);
}

void SendAnimationEvent(GameObject& object, const std::string& clipName, const AnimationEvent& animationEvent) {
    MessageArg arg;
    arg.kind = MessageArg::Kind::AnimationEvent;
    arg.stringParameter = animationEvent.stringParameter;
    arg.floatParameter = animationEvent.floatParameter;
    arg.intParameter = animationEvent.intParameter;
    const Ref<GameObject> target(&object);
    // The receiver is declared optional here because the error below can name the clip and the
    // function.
    if (Messages::SendMessage(object, animationEvent.functionName, arg, SendMessageOptions::DontRequireReceiver)) return;
    // An object that is inactive in the hierarchy gets no error when nothing took the message.
    if (!object.activeInHierarchy()) return;
    Debug::LogError("AnimationEvent '" + animationEvent.functionName + "' on clip '" + clipName + "' has no receiver on '" +
                        object.name() + "'",
                    target.Get());
}

}  // namespace kiln::detail
