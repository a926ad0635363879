/*
 * Turns the stored lists of a property into typed values. The value type makes two choices, which
 * list holds the entries and which transform converts them, and GetValue joins the two for one
 * index. Reading a single value goes through GetValue each time, while attachment runs GetValues
 * over the whole list to fill the cache that array reads use. An array property therefore has to
 * be attached before its values can be read, whereas a single value can be read without that.
 */
#include "actors/blueprints/DataBlueprintProperty.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/FieldCodec.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Prefab.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <type_traits>

namespace DataBlueprints {

namespace {

using Value = DataBlueprintProperty::Value;
using ValueType = DataBlueprintProperty::ValueType;
using DValueTransform = DataBlueprintProperty::DValueTransform;

const bool kRegistered = DataBlueprintProperty::RegisterType();

// The storage behind a value type. Several types share one list, so the code that counts, reads or
// defaults a value switches on this and not on the value type itself.
enum class StoredList { None, String, Int, Float };

StoredList ListOf(ValueType type) {
    switch (type) {
        case ValueType::String:
        case ValueType::Prefab:
        case ValueType::Texture:
        case ValueType::AudioClip:
        case ValueType::Blueprint: return StoredList::String;
        case ValueType::Int:
        case ValueType::Bool: return StoredList::Int;
        case ValueType::Float: return StoredList::Float;
    }
    // Reached for a number outside the enum, such as 5, which asset data can still hold. Callers
    // treat None as a type without values.
    return StoredList::None;
}

const DValueTransform& ValueTransformNull() {
    // Built once and returned by reference, as the other transforms are, so choosing a transform
    // for each value read does not construct a new std::function.
    static const DValueTransform transform = [](const Value& value) { return value; };
    return transform;
}

const DValueTransform& ValueTransformToBool() {
    static const DValueTransform transform = [](const Value& value) -> Value {
        // Stored 0 gives false, and 1 or -3 gives true. A value that is not an integer also gives
        // false instead of throwing.
        const auto* number = std::get_if<std::int32_t>(&value);
        return number && *number != 0;
    };
    return transform;
}

// One per asset kind: the store finds files by their type's loaders.
template <class Asset>
const DValueTransform& ValueTransformToKilnObject() {
    static const DValueTransform transform = [](const Value& value) -> Value {
        // A value that is not a string becomes null without a load. The asset type passed along is
        // what separates the kinds, since the stored path is plain text for all of them.
        const auto* path = std::get_if<std::string>(&value);
        if (!path) return std::monostate{};
        return kiln::Ref<kiln::Object>(kiln::Resources::Load(*path, Asset::StaticType()));
    };
    return transform;
}

}  // namespace

bool DataBlueprintProperty::IsSameValue(const Value& a, const Value& b) {
    // Values of different alternatives are unequal even where C++ would convert between them: the
    // integer 1 does not match true or 1.0. This test also guarantees that std::get below finds
    // the alternative it asks for.
    if (a.index() != b.index()) return false;
    return std::visit(
        [&b](const auto& left) {
            using T = std::decay_t<decltype(left)>;
            const T& right = std::get<T>(b);
            if constexpr (std::is_same_v<T, kiln::Ref<kiln::Object>>) return left.IsSame(right);
            else if constexpr (std::is_same_v<T, std::monostate>) return true;
            else return left == right;
        },
        a);
}

bool DataBlueprintProperty::RegisterType() {
    // The static runs the lambda once, whichever caller comes first. The enum is registered ahead
    // of the record because the record has a field of that type.
    static const bool registered = [] {
        // These numbers repeat the enum's own values and must stay equal to them: NameOf looks a
        // type up by its number in this table.
        kiln::RegisterEnum<ValueType>("DataBlueprints.DataBlueprintProperty.ValueType",
                                      {{"String", 3},
                                       {"Int", 4},
                                       {"Float", 6},
                                       {"Bool", 7},
                                       {"Prefab", 8},
                                       {"Texture", 9},
                                       {"AudioClip", 10},
                                       {"Blueprint", 11}});
        return kiln::RegisterRecord<DataBlueprintProperty>("DataBlueprints.DataBlueprintProperty", [](auto& record) {
            record.Field("_name", &DataBlueprintProperty::_name)
                .Field("_description", &DataBlueprintProperty::_description)
                .Field("_objectMemberName", &DataBlueprintProperty::_objectMemberName)
                .Field("_valueType", &DataBlueprintProperty::_valueType)
                .Field("_isArray", &DataBlueprintProperty::_isArray)
                .Field("_valuesString", &DataBlueprintProperty::_valuesString)
                .Field("_valuesFloat", &DataBlueprintProperty::_valuesFloat)
                .Field("_valuesInt", &DataBlueprintProperty::_valuesInt);
        });
    }();
    return registered;
}

std::string DataBlueprintProperty::NameOf(ValueType type) {
    (void)kRegistered;
    // Searches the registered members by number, so Float (6) gives "Float", while an unlisted 5
    // falls through to the text "5". Error messages can thus name a bad type as well.
    if (const kiln::EnumInfo* info = kiln::EnumRegistry::Find(typeid(ValueType)))
        for (const auto& member : info->members)
            if (member.second == static_cast<std::int64_t>(type)) return member.first;
    return std::to_string(static_cast<std::int32_t>(type));
}

PelkoEngine::ReflectedType DataBlueprintProperty::SystemTypeOf(ValueType type) {
    using PelkoEngine::ReflectedType;
    // String and Blueprint share std::string because a blueprint value stays a name. A new value
    // type needs a row here, or it gets the absent type and matches no member.
    static const std::map<ValueType, ReflectedType> valueTypeToSystemType{
        {ValueType::String, ReflectedType::Of<std::string>()},
        {ValueType::Int, ReflectedType::Of<std::int32_t>()},
        {ValueType::Float, ReflectedType::Of<float>()},
        {ValueType::Bool, ReflectedType::Of<bool>()},
        {ValueType::Prefab, ReflectedType::Of<kiln::Ref<kiln::Prefab>>()},
        {ValueType::Texture, ReflectedType::Of<kiln::Ref<kiln::Texture2D>>()},
        {ValueType::AudioClip, ReflectedType::Of<kiln::Ref<kiln::AudioClip>>()},
        {ValueType::Blueprint, ReflectedType::Of<std::string>()},
    };
    const auto found = valueTypeToSystemType.find(type);
    return found == valueTypeToSystemType.end() ? ReflectedType() : found->second;
}

const Value& DataBlueprintProperty::CachedObjectList::operator[](int index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("CachedObjectList: index out of range");
    return _listImpl[static_cast<std::size_t>(index)];
}

int DataBlueprintProperty::CachedObjectList::IndexOf(const Value& value) const {
    const auto found =
        std::find_if(_listImpl.begin(), _listImpl.end(), [&value](const Value& entry) { return IsSameValue(entry, value); });
    return found == _listImpl.end() ? -1 : static_cast<int>(found - _listImpl.begin());
}

void DataBlueprintProperty::CachedObjectList::CopyTo(std::vector<Value>& array, int arrayIndex) const {
    if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) + _listImpl.size() > array.size())
        throw std::out_of_range("CachedObjectList: the array is too small");
    std::copy(_listImpl.begin(), _listImpl.end(), array.begin() + arrayIndex);
}

Value DataBlueprintProperty::_pValue() const {
    if (_isArray) {
        kiln::Debug::LogError("[DataBlueprintPropery] Using _pValue when property is array.  Use _pValues instead");
        return std::monostate{};
    }
    return GetValue(0, true);
}

const DataBlueprintProperty::CachedObjectList* DataBlueprintProperty::_pValues() const {
    if (!_isArray) {
        kiln::Debug::LogError("[DataBlueprintPropery] Using _pValues when property is not array.  Use _pValue instead");
        return nullptr;
    }
    return &_cachedValues;
}

bool DataBlueprintProperty::DoesMatchSystemType(const PelkoEngine::ReflectedType& systemType) const {
    // An array property is compared by element: with value type Int it matches a member whose
    // element type is std::int32_t. Both types must be present, otherwise two absent types could
    // count as a match.
    const PelkoEngine::ReflectedType compared = _isArray ? systemType.ElementType() : systemType;
    const PelkoEngine::ReflectedType own = _pSystemType();
    return compared && own && compared == own;
}

void DataBlueprintProperty::OnBlueprintManagerInitialise(IBlueprint* blueprint) { Initialize(blueprint); }

void DataBlueprintProperty::Initialize(IBlueprint* blueprint) {
    // The holder is set before the values are read. The cache is filled for single-valued
    // properties too, so their asset paths are also loaded at this point although _pValues refuses
    // to hand the cache out.
    _blueprint = blueprint;
    GetValues(_cachedValues._listImpl, true);
}

const DValueTransform& DataBlueprintProperty::TransformFor(bool convert) const {
    if (!convert) return ValueTransformNull();
    switch (_valueType) {
        case ValueType::Bool: return ValueTransformToBool();
        case ValueType::Prefab: return ValueTransformToKilnObject<kiln::Prefab>();
        case ValueType::Texture: return ValueTransformToKilnObject<kiln::Texture2D>();
        case ValueType::AudioClip: return ValueTransformToKilnObject<kiln::AudioClip>();
        // String, Int, Float and Blueprint are already in their final form, so they pass through
        // unchanged.
        default: return ValueTransformNull();
    }
}

Value DataBlueprintProperty::DefaultValue() const {
    // Gives the raw stored form, not the converted one: for Bool this is the integer 0, which
    // GetValue then sends through the transform to get false.
    switch (ListOf(_valueType)) {
        case StoredList::String: return std::string();
        case StoredList::Int: return std::int32_t{0};
        case StoredList::Float: return 0.0f;
        case StoredList::None: break;
    }
    return std::monostate{};
}

// Counts the list that the value type selects and ignores the other two, even if they hold
// entries. A type without a list counts as empty.
int DataBlueprintProperty::StoredCount() const {
    switch (ListOf(_valueType)) {
        case StoredList::String: return static_cast<int>(_valuesString.size());
        case StoredList::Int: return static_cast<int>(_valuesInt.size());
        case StoredList::Float: return static_cast<int>(_valuesFloat.size());
        case StoredList::None: break;
    }
    return 0;
}

Value DataBlueprintProperty::GetValue(int index, bool convert) const {
    const DValueTransform& transform = TransformFor(convert);
    const StoredList list = ListOf(_valueType);
    // Tested before the index, because such a type has a count of 0 and would otherwise be
    // reported as a missing entry instead of an unknown type.
    if (list == StoredList::None) {
        kiln::Debug::LogError("[Blueprint] No value list for type: " + NameOf(_valueType));
        kiln::Debug::LogError("[Blueprints] No value list for type: " + NameOf(_valueType));
        return transform(DefaultValue());
    }
    // Values come from an asset: a missing entry is reported, never read past the list.
    if (index < 0 || index >= StoredCount()) {
        kiln::Debug::LogError("[DataBlueprintProperty] Property '" + _name + "' has no value at index " +
                              std::to_string(index) + "; using the default");
        return transform(DefaultValue());
    }
    const auto i = static_cast<std::size_t>(index);
    switch (list) {
        case StoredList::String: return transform(_valuesString[i]);
        case StoredList::Int: return transform(_valuesInt[i]);
        case StoredList::Float: return transform(_valuesFloat[i]);
        case StoredList::None: break;
    }
    return std::monostate{};
}

void DataBlueprintProperty::GetValues(std::vector<Value>& dstValues, bool convert) const {
    // An empty list makes this 0, so attaching such a property logs nothing; the error for a
    // missing entry appears when _pValue asks for index 0.
    const int count = StoredCount();
    const auto sourceCount = static_cast<std::size_t>(count);
    // Existing slots are reused, then the rest is appended or cut off. With 1 old value and 3
    // stored ones, one is overwritten and two are added; with 5 old and 3 stored, three are
    // overwritten and the resize drops the last two.
    const std::size_t overwritten = std::min(dstValues.size(), sourceCount);
    for (std::size_t i = 0; i < overwritten; ++i) dstValues[i] = GetValue(static_cast<int>(i), convert);
    for (std::size_t i = overwritten; i < sourceCount; ++i) dstValues.push_back(GetValue(static_cast<int>(i), convert));
    dstValues.resize(sourceCount);
}

}  // namespace DataBlueprints
