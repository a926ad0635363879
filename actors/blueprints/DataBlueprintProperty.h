#pragma once

#include "foundation/reflection/ReflectedType.h"

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace DataBlueprints {

class IDataBlueprintList;

/// One typed value (or list of values) of a data blueprint, read by its
/// _name. A plain record stored in the BlueprintManager asset.
///
/// The value type picks the stored list and the conversion on reading:
///   String, Blueprint              _valuesString  as stored (a blueprint stays a name)
///   Prefab, Texture, AudioClip     _valuesString  resource path -> the loaded asset (none when missing)
///   Int                            _valuesInt     as stored
///   Bool                           _valuesInt     not 0 -> true
///   Float                          _valuesFloat   as stored
/// A single-valued property (_isArray false) reads the first entry of its
/// list; an array property every entry. A single-valued property with an
/// empty list is outside data at fault: reading it logs an error naming the
/// property and gives the type's default ("" / 0 / 0.0, converted).
///
/// When the manager attaches the property (OnBlueprintManagerInitialise) the
/// converted values are cached once, loading every asset path then; _pValues
/// answers from that cache, which is not refreshed when the stored values
/// change; _pValue converts afresh on every read. Copies of a property must
/// be attached again. Main thread only.
class DataBlueprintProperty {
public:
    /// 32-bit; 0, 1, 2 and 5 are not used.
    enum class ValueType : std::int32_t {
        String = 3,
        Int = 4,
        Float = 6,
        Bool = 7,
        Prefab = 8,
        Texture = 9,
        AudioClip = 10,
        Blueprint = 11,
    };

    /// An untyped value; std::monostate is null. Assets are handles.
    using Value = std::variant<std::monostate, std::string, std::int32_t, float, bool, kiln::Ref<kiln::Object>>;
    using DValueTransform = std::function<Value(const Value&)>;

    /// What holds a property: a blueprint, which knows its list.
    class IBlueprint {
    public:
        virtual ~IBlueprint() = default;
        virtual IDataBlueprintList* _pBlueprintList() const = 0;
    };

    /// The converted values of an array property, read-only: the mutators
    /// change nothing (Add answers -1).
    class CachedObjectList {
    public:
        const Value& operator[](int index) const;   // outside 0..Count()-1: std::out_of_range
        int Count() const { return static_cast<int>(_listImpl.size()); }
        bool Contains(const Value& value) const { return IndexOf(value) >= 0; }
        int IndexOf(const Value& value) const;
        /// Copies into `array` from `arrayIndex` on; std::out_of_range when it
        /// does not fit.
        void CopyTo(std::vector<Value>& array, int arrayIndex) const;
        std::vector<Value>::const_iterator begin() const { return _listImpl.begin(); }
        std::vector<Value>::const_iterator end() const { return _listImpl.end(); }
        bool IsReadOnly() const { return false; }   // as the list below answers
        bool IsFixedSize() const { return false; }

        void Set(int, const Value&) {}
        int Add(const Value&) { return -1; }
        void Clear() {}
        void Insert(int, const Value&) {}
        void Remove(const Value&) {}
        void RemoveAt(int) {}

    private:
        friend class DataBlueprintProperty;
        std::vector<Value> _listImpl;
    };

    static constexpr std::string_view KEY_NAME = "name";
    static constexpr std::string_view KEY_DESCRIPTION = "description";
    static constexpr std::string_view KEY_MEMBER_NAME = "objectMemberName";
    static constexpr std::string_view KEY_VALUE = "value";
    static constexpr std::string_view KEY_TYPE = "type";

    /// Registers ValueType and this record with the engine (once).
    static bool RegisterType();
    /// Same alternative and value; assets compare by identity.
    static bool IsSameValue(const Value& a, const Value& b);
    /// The registered name of a value type ("Float"); its number when it has none.
    static std::string NameOf(ValueType type);
    /// The member type that receives a value type (the fixed table
    /// _valueTypeToSystemType): string for String and Blueprint,
    /// std::int32_t, float, bool, Ref<kiln::Prefab>, Ref<kiln::Texture2D>,
    /// Ref<kiln::AudioClip>; absent for a type outside the table.
    static PelkoEngine::ReflectedType SystemTypeOf(ValueType type);

    ValueType _pValueType() const { return _valueType; }
    bool _pIsArray() const { return _isArray; }
    PelkoEngine::ReflectedType _pSystemType() const { return SystemTypeOf(_valueType); }
    /// The converted first value. On an array property the error
    /// "[DataBlueprintPropery] Using _pValue when property is array.  Use
    /// _pValues instead" and null.
    Value _pValue() const;
    /// The cached values of an array property. On a single-valued one the
    /// error "[DataBlueprintPropery] Using _pValues when property is not
    /// array.  Use _pValue instead" and nullptr. A loan.
    const CachedObjectList* _pValues() const;
    /// `systemType` (for an array property its element type) is exactly the
    /// member type of this property's value type.
    bool DoesMatchSystemType(const PelkoEngine::ReflectedType& systemType) const;
    /// Attaches the property to `blueprint` and fills the cache.
    void OnBlueprintManagerInitialise(IBlueprint* blueprint);
    /// The holder given at attachment; nullptr before. A loan.
    IBlueprint* GetBlueprintHolder() const { return _blueprint; }

    // Stored in the asset.
    std::string _name;               // compared exactly
    std::string _description;        // a note for editors only
    std::string _objectMemberName;   // the member of a target object that receives the value
    ValueType _valueType = ValueType::String;
    bool _isArray = false;
    std::vector<std::string> _valuesString;
    std::vector<float> _valuesFloat;
    std::vector<std::int32_t> _valuesInt;

private:
    void Initialize(IBlueprint* blueprint);
    /// Entry `index` of the type's list, converted when `convert` is set.
    Value GetValue(int index, bool convert) const;
    /// `dstValues` ends as the converted stored values, in order.
    void GetValues(std::vector<Value>& dstValues, bool convert) const;
    const DValueTransform& TransformFor(bool convert) const;
    Value DefaultValue() const;
    int StoredCount() const;

    IBlueprint* _blueprint = nullptr;   // not owned
    CachedObjectList _cachedValues;
    bool _isRefreshingCachedValues = false;
};

}  // namespace DataBlueprints
