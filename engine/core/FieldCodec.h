#pragma once

#include "engine/core/InterfaceRef.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Registration.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace kiln {

/// Resolves references while fields are read: {"ref": localId, "component":
/// "Type"} inside one file, {"asset": "path"} in the resource store,
/// {"asset": "path", "sub": "name"} to an object inside an asset (a mixer's
/// group: see Resources::RegisterSubAssetFinder), {"instance": id} to a live
/// object, null to nothing. A missing asset or sub-object is an error naming
/// the path (and the sub name); the field then keeps its value.
///
/// By default a bad vector element or record member fails the whole value,
/// which is then left as it was (reflection writes refuse a wrong shape as a
/// whole). A reader of outside data calls SkipBadParts: the bad part is then
/// skipped (an element) or keeps its value (a member) while the rest is
/// read, and each is one error naming the location, the path and the reason:
///     "Scenes/Race.scene.json: object 'Track': field 'gates': element 2: expected an integer, found a string"
class FieldReadContext {
public:
    /// One step of the path to the part being read: a field of an object
    /// (`object` set, shown as "field 'member'"), a record member ("Prize.xp")
    /// or, with `member` empty, a vector element ("element 2"). The views
    /// must outlive the step.
    struct PathStep {
        std::string_view record;
        std::string_view member;
        std::size_t element = 0;
        const Object* object = nullptr;
    };

    virtual ~FieldReadContext() = default;
    /// The referenced object (or nullptr for null); false with `error` set when
    /// the reference cannot be resolved. `expected` may be null (any type).
    virtual bool ResolveReference(const Json& value, const TypeInfo* expected, Object*& outObject, std::string& error);

    /// Switches to reading outside data (see above). `location` is where the
    /// values come from, the file and object as the caller names them in its
    /// own errors; empty: the object being read names itself. May be called
    /// again between fields to move the location on.
    void SkipBadParts(std::string location) {
        _skipBadParts = true;
        _location = std::move(location);
    }
    bool skipsBadParts() const { return _skipBadParts; }
    const std::string& location() const { return _location; }

    /// A part left out of the value being read (SkipBadParts only); the
    /// default logs one error "location: path: problem".
    virtual void ReportSkippedPart(const std::string& problem);
    /// "location: field 'gates': element 2" for the part being read now.
    std::string DescribePath() const;

    // Codecs only: the path is pushed and popped around each part (ReadStep).
    void PushStep(const PathStep& step) { _path.push_back(step); }
    void PopStep() { _path.pop_back(); }

private:
    bool _skipBadParts = false;
    std::string _location;
    std::vector<PathStep> _path;
};

/// Writes references: the default form is {"instance": id} (or null).
class FieldWriteContext {
public:
    virtual ~FieldWriteContext() = default;
    virtual Json WriteReference(const Object* target);
};

/// Writes references as a data file holds them, so a field read from a file
/// writes back the same JSON: an asset loaded by path from the resource
/// store as {"asset": path}, an object inside such an asset as {"asset":
/// path, "sub": name} (the name its finder gives); anything else in the
/// default form.
class AssetFileWriteContext : public FieldWriteContext {
public:
    Json WriteReference(const Object* target) override;
};

namespace detail {
/// Loads an asset by resource path for {"asset": ...} references; filled in by
/// the resource store at start-up (the core cannot see it).
using AssetLoader = Object* (*)(const std::string& path, const TypeInfo* expected);
void SetAssetLoader(AssetLoader loader);
Object* LoadAssetForReference(const std::string& path, const TypeInfo* expected);
/// The same for {"asset": path, "sub": name}: the object or nullptr with
/// `error` set.
using SubAssetLoader = Object* (*)(const std::string& path, const std::string& subName, const TypeInfo* expected,
                                   std::string& error);
void SetSubAssetLoader(SubAssetLoader loader);
Object* LoadSubAssetForReference(const std::string& path, const std::string& subName, const TypeInfo* expected,
                                 std::string& error);
/// The file form of a reference to an asset or sub-asset; null when `target`
/// is neither (filled in by the resource store).
using AssetReferenceWriter = Json (*)(const Object& target);
void SetAssetReferenceWriter(AssetReferenceWriter writer);
}  // namespace detail

namespace detail {
/// Keeps one step on a context's path while a part is read.
class ReadStep final {
public:
    ReadStep(FieldReadContext& context, const FieldReadContext::PathStep& step) : _context(context) { _context.PushStep(step); }
    ~ReadStep() { _context.PopStep(); }
    ReadStep(const ReadStep&) = delete;
    ReadStep& operator=(const ReadStep&) = delete;

private:
    FieldReadContext& _context;
};
}  // namespace detail

// ---- Enumerations ---------------------------------------------------------

/// A registered enumeration: its name and its members in ascending value.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, std::int64_t>> members;
    bool isFlags = false;
    const std::string* NameOf(std::int64_t value) const;
    bool ValueOf(std::string_view memberName, std::int64_t& outValue, bool ignoreCase = false) const;
};

namespace EnumRegistry {
const EnumInfo* Find(std::type_index type);
const EnumInfo* Find(std::string_view name);
const EnumInfo& Add(std::type_index type, EnumInfo info);
}  // namespace EnumRegistry

/// Registers an enumeration's names, e.g. at namespace scope in its .cpp:
///     const bool kHatRegistered = kiln::RegisterEnum<eHat>("eHat", {{"None", 0}, {"Cap", 1}});
template <class E>
bool RegisterEnum(std::string name, std::vector<std::pair<std::string, std::int64_t>> members, bool isFlags = false) {
    static_assert(std::is_enum_v<E>);
    EnumRegistry::Add(typeid(E), EnumInfo{std::move(name), std::move(members), isFlags});
    return true;
}

// ---- Plain records ---------------------------------------------------------

/// A registered plain struct whose fields are read and written as a JSON object.
struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
};

namespace RecordRegistry {
const RecordInfo* Find(std::type_index type);
RecordInfo& Add(std::type_index type, std::string name);
}  // namespace RecordRegistry

// ---- Codecs ------------------------------------------------------------------

/// How one C++ type crosses JSON. Specialised for every field type the
/// registry accepts; the primary template covers registered enums and records.
template <class T, class = void>
struct FieldCodec {
    static std::string TypeName() {
        if constexpr (std::is_enum_v<T>) {
            const EnumInfo* info = EnumRegistry::Find(typeid(T));
            return info ? info->name : std::string("enum");
        } else {
            const RecordInfo* info = RecordRegistry::Find(typeid(T));
            return info ? info->name : std::string("record");
        }
    }
    static bool Read(const Json& j, T& out, FieldReadContext& context, std::string& error);
    static Json Write(const T& value, FieldWriteContext& context);
};

namespace detail {
bool ReadRecord(std::type_index type, void* record, const Json& j, FieldReadContext& context, std::string& error);
Json WriteRecord(std::type_index type, const void* record, FieldWriteContext& context);
bool ReadEnum(std::type_index type, const Json& j, std::int64_t& out, std::string& error);
Json WriteEnum(std::type_index type, std::int64_t value);
bool ReadFloats(const Json& j, float* out, int count, const char* const* names, std::string& error);
Json WriteFloats(const float* values, int count);
std::string JsonKind(const Json& j);
}  // namespace detail

template <class T, class V>
bool FieldCodec<T, V>::Read(const Json& j, T& out, FieldReadContext& context, std::string& error) {
    if constexpr (std::is_enum_v<T>) {
        std::int64_t value = 0;
        if (!detail::ReadEnum(typeid(T), j, value, error)) return false;
        out = static_cast<T>(value);
        return true;
    } else if constexpr (std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>) {
        // A record is replaced only by one that read, never left half-read.
        T read = out;
        if (!detail::ReadRecord(typeid(T), &read, j, context, error)) return false;
        out = std::move(read);
        return true;
    } else {
        return detail::ReadRecord(typeid(T), &out, j, context, error);
    }
}

template <class T, class V>
Json FieldCodec<T, V>::Write(const T& value, FieldWriteContext& context) {
    if constexpr (std::is_enum_v<T>) return detail::WriteEnum(typeid(T), static_cast<std::int64_t>(value));
    else return detail::WriteRecord(typeid(T), &value, context);
}

template <>
struct FieldCodec<bool> {
    static std::string TypeName() { return "bool"; }
    static bool Read(const Json& j, bool& out, FieldReadContext&, std::string& error) {
        if (j.is_boolean()) { out = j.get<bool>(); return true; }
        if (j.is_number_integer()) { out = j.get<std::int64_t>() != 0; return true; }
        error = "expected a bool, found " + detail::JsonKind(j);
        return false;
    }
    static Json Write(bool v, FieldWriteContext&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string TypeName() { return std::is_signed_v<T> ? "int" : "uint"; }
    static bool Read(const Json& j, T& out, FieldReadContext&, std::string& error) {
        if (j.is_number_integer() || j.is_number_unsigned()) {
            if (j.is_number_unsigned()) {
                const auto v = j.get<std::uint64_t>();
                if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) { error = "integer out of range"; return false; }
                out = static_cast<T>(v);
                return true;
            }
            const auto v = j.get<std::int64_t>();
            if constexpr (std::is_signed_v<T>) {
                if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                    v > static_cast<std::int64_t>(std::numeric_limits<T>::max())) { error = "integer out of range"; return false; }
            } else {
                if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) { error = "integer out of range"; return false; }
            }
            out = static_cast<T>(v);
            return true;
        }
        error = "expected an integer, found " + detail::JsonKind(j);
        return false;
    }
    static Json Write(T v, FieldWriteContext&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string TypeName() { return std::is_same_v<T, float> ? "float" : "double"; }
    static bool Read(const Json& j, T& out, FieldReadContext&, std::string& error) {
        if (j.is_number()) { out = j.get<T>(); return true; }
        error = "expected a number, found " + detail::JsonKind(j);
        return false;
    }
    static Json Write(T v, FieldWriteContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static std::string TypeName() { return "string"; }
    static bool Read(const Json& j, std::string& out, FieldReadContext&, std::string& error) {
        if (j.is_string()) { out = j.get<std::string>(); return true; }
        error = "expected a string, found " + detail::JsonKind(j);
        return false;
    }
    static Json Write(const std::string& v, FieldWriteContext&) { return v; }
};

namespace detail {
// Math values are a run of floats written as an array; objects with named
// members are accepted on read too.
template <class TypeT, int Count>
struct FloatRunCodec {
    static bool ReadRun(const Json& j, TypeT& out, const char* const* names, std::string& error) {
        return ReadFloats(j, reinterpret_cast<float*>(&out), Count, names, error);
    }
    static Json Write(const TypeT& v, FieldWriteContext&) { return WriteFloats(reinterpret_cast<const float*>(&v), Count); }
};
inline const char* const kXyzw[] = {"x", "y", "z", "w"};
inline const char* const kRectNames[] = {"x", "y", "width", "height"};
}  // namespace detail

template <>
struct FieldCodec<Vector2> : detail::FloatRunCodec<Vector2, 2> {
    static std::string TypeName() { return "Vector2"; }
    static bool Read(const Json& j, Vector2& out, FieldReadContext&, std::string& e) { return ReadRun(j, out, detail::kXyzw, e); }
};
template <>
struct FieldCodec<Vector3> : detail::FloatRunCodec<Vector3, 3> {
    static std::string TypeName() { return "Vector3"; }
    static bool Read(const Json& j, Vector3& out, FieldReadContext&, std::string& e) { return ReadRun(j, out, detail::kXyzw, e); }
};
template <>
struct FieldCodec<Vector4> : detail::FloatRunCodec<Vector4, 4> {
    static std::string TypeName() { return "Vector4"; }
    static bool Read(const Json& j, Vector4& out, FieldReadContext&, std::string& e) { return ReadRun(j, out, detail::kXyzw, e); }
};
template <>
struct FieldCodec<Quaternion> : detail::FloatRunCodec<Quaternion, 4> {
    static std::string TypeName() { return "Quaternion"; }
    static bool Read(const Json& j, Quaternion& out, FieldReadContext&, std::string& e) { return ReadRun(j, out, detail::kXyzw, e); }
};
template <>
struct FieldCodec<Rect> : detail::FloatRunCodec<Rect, 4> {
    static std::string TypeName() { return "Rect"; }
    static bool Read(const Json& j, Rect& out, FieldReadContext&, std::string& e) { return ReadRun(j, out, detail::kRectNames, e); }
};

template <>
struct FieldCodec<Color> {
    static std::string TypeName() { return "Color"; }
    static bool Read(const Json& j, Color& out, FieldReadContext&, std::string& error);
    static Json Write(const Color& v, FieldWriteContext&) { return detail::WriteFloats(&v.r, 4); }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static std::string TypeName() {
        if constexpr (std::is_base_of_v<Object, T>) return "Ref<" + T::StaticType().fullName() + ">";
        else return "Ref<" + detail::FullTypeName(typeid(T)) + ">";   // an interface: not registered
    }
    static bool Read(const Json& j, Ref<T>& out, FieldReadContext& context, std::string& error) {
        const TypeInfo* expected = nullptr;
        if constexpr (std::is_base_of_v<Object, T>) expected = &T::StaticType();
        Object* object = nullptr;
        if (!context.ResolveReference(j, expected, object, error)) return false;
        if (!object) { out = Ref<T>(); return true; }
        T* typed = dynamic_cast<T*>(object);
        if (!typed) { error = "the referenced object " + object->ToString() + " is not a " + TypeName(); return false; }
        out = Ref<T>(typed);
        return true;
    }
    static Json Write(const Ref<T>& v, FieldWriteContext& context) {
        const T* object = v.Get();
        if (!object) return nullptr;
        return context.WriteReference(dynamic_cast<const Object*>(object));
    }
};

/// Written and read as a Ref<Component>; a referenced component that does not
/// implement the interface is refused like a Ref of the wrong type.
template <class I>
struct FieldCodec<InterfaceRef<I>> {
    static std::string TypeName() { return "Ref<Component>"; }
    static bool Read(const Json& j, InterfaceRef<I>& out, FieldReadContext& context, std::string& error) {
        Object* object = nullptr;
        if (!context.ResolveReference(j, &Component::StaticType(), object, error)) return false;
        if (!object) { out = InterfaceRef<I>(); return true; }
        auto* component = dynamic_cast<Component*>(object);
        if (!component || !dynamic_cast<I*>(component)) {
            error = "the referenced object " + object->ToString() + " does not implement the interface this field needs";
            return false;
        }
        out = InterfaceRef<I>(component);
        return true;
    }
    static Json Write(const InterfaceRef<I>& v, FieldWriteContext& context) {
        const Component* component = v.component();
        return component ? context.WriteReference(component) : Json(nullptr);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string TypeName() { return "vector<" + FieldCodec<T>::TypeName() + ">"; }
    static bool Read(const Json& j, std::vector<T>& out, FieldReadContext& context, std::string& error) {
        if (!j.is_array()) { error = "expected an array, found " + detail::JsonKind(j); return false; }
        std::vector<T> result;
        result.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            detail::ReadStep step(context, {{}, {}, i, nullptr});
            T element{};
            std::string problem;
            if (FieldCodec<T>::Read(j[i], element, context, problem)) result.push_back(std::move(element));
            else if (context.skipsBadParts()) context.ReportSkippedPart(problem);   // costs only itself
            else {
                error = "element " + std::to_string(i) + ": " + problem;
                return false;
            }
        }
        out = std::move(result);
        return true;
    }
    static Json Write(const std::vector<T>& v, FieldWriteContext& context) {
        Json array = Json::array();
        for (const T& element : v) array.push_back(FieldCodec<T>::Write(element, context));
        return array;
    }
};

namespace detail {
template <class Owner, class M, class C>
FieldInfo MakeFieldInfo(const char* name, M C::*member, FieldFlags flags) {
    static_assert(std::is_base_of_v<C, Owner>, "Field: the member must belong to the class or a base");
    FieldInfo info;
    info.name = name;
    info.typeName = FieldTypeName(&FieldCodec<M>::TypeName);
    info.flags = flags;
    info.cppType = typeid(M);
    info.read = [member](void* owner, const Json& value, FieldReadContext& context, std::string& error) {
        M& target = static_cast<Owner*>(owner)->*member;
        if constexpr (std::is_copy_constructible_v<M> && std::is_copy_assignable_v<M>) {
            // Read into a copy so a failure half-way leaves the member as it was.
            M read = target;
            if (!FieldCodec<M>::Read(value, read, context, error)) return false;
            target = std::move(read);
            return true;
        } else {
            return FieldCodec<M>::Read(value, target, context, error);
        }
    };
    info.write = [member](const void* owner, FieldWriteContext& context) {
        return FieldCodec<M>::Write(static_cast<const Owner*>(owner)->*member, context);
    };
    info.address = [member](void* owner) -> void* { return &(static_cast<Owner*>(owner)->*member); };
    return info;
}
}  // namespace detail

template <class T>
template <class M, class C>
TypeBuilder<T>& TypeBuilder<T>::Field(const char* name, M C::*member, FieldFlags flags) {
    // Owners are passed as Object*; the registry casts back through T.
    FieldInfo info = detail::MakeFieldInfo<T>(name, member, flags);
    auto read = std::move(info.read);
    auto write = std::move(info.write);
    auto address = std::move(info.address);
    info.read = [read, fieldName = info.name](void* owner, const Json& value, FieldReadContext& context, std::string& error) {
        Object* object = static_cast<Object*>(owner);
        detail::ReadStep step(context, {{}, fieldName, 0, object});
        return read(static_cast<T*>(object), value, context, error);
    };
    info.write = [write](const void* owner, FieldWriteContext& context) {
        return write(static_cast<const T*>(static_cast<const Object*>(owner)), context);
    };
    info.address = [address](void* owner) { return address(static_cast<T*>(static_cast<Object*>(owner))); };
    _info.AddField(std::move(info));
    return *this;
}

/// Lists the fields of a plain record, once at start-up:
///     const bool kRegistered = kiln::RegisterRecord<Prize>("Prize", [](auto& r) { r.Field("xp", &Prize::xp); });
template <class R>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordInfo& info) : _info(info) {}
    template <class M, class C>
    RecordBuilder& Field(const char* name, M C::*member, FieldFlags flags = FieldFlags::None) {
        _info.fields.push_back(detail::MakeFieldInfo<R>(name, member, flags));
        return *this;
    }

private:
    RecordInfo& _info;
};

/// A second registration of the same record changes nothing.
template <class R, class F>
bool RegisterRecord(std::string name, F&& describe) {
    RecordInfo& info = RecordRegistry::Add(typeid(R), std::move(name));
    if (!info.fields.empty()) return true;
    RecordBuilder<R> builder(info);
    describe(builder);
    return true;
}

/// Reflection by name over registered members of an object.
namespace Reflection {
/// The member's value as JSON; null when `object` has no such registered field.
Json GetField(const Object& object, std::string_view fieldName);
/// Sets a registered member from JSON; false with `error` set when the field
/// is unknown or the value has the wrong shape (the member is then untouched,
/// even when only one vector element or record member is wrong). Never logs.
bool SetField(Object& object, std::string_view fieldName, const Json& value, std::string* error = nullptr);
}  // namespace Reflection

}  // namespace kiln
