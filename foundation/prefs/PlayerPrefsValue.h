#pragma once

#include "engine/prefs/PlayerPrefs.h"

#include <functional>
#include <string>
#include <utility>

namespace PelkoEngine {

/// One value in the preference store under a key, read once and then cached,
/// written only when it changes. How the value is read and written is given
/// as functions (e.g. kiln::PlayerPrefs::GetInt / SetInt, or the
/// PlayerPrefsUtils pairs), so one type serves any value type. Whether the key
/// exists is always asked of kiln::PlayerPrefs itself, as is Delete.
///
/// A plain value: copies have independent caches, so keep it in one field.
/// Main thread only.
///
/// Reading `_pValue()`:
///   1. the cached value, when one is held;
///   2. else `getValue(key, default)` when the store has the key, otherwise
///      the default; the answer is cached. Later writes to the key by others
///      are not seen until Delete.
/// Writing `_pValue(v)`: nothing when a value is cached and equals `v`
/// (ValueT's ==); else `v` is cached and `setValue(key, v)` is called. The
/// store is not flushed here.
///
/// The default is the fixed `defaultValue`, or, when a default function is
/// given, that function's answer, asked anew every time a default is needed
/// (also when the key exists, since it is handed to `getValue`). With a bool
/// ValueT a default function must be passed as a DGetDefaultValue (a bare
/// lambda is ambiguous with a bool default).
template <class ValueT>
class PlayerPrefsValue {
public:
    using DGetValue = std::function<ValueT(const std::string& key, const ValueT& defaultValue)>;
    using DSetValue = std::function<void(const std::string& key, const ValueT& value)>;
    using DGetDefaultValue = std::function<ValueT()>;

    PlayerPrefsValue(std::string key, DGetValue getValue, DSetValue setValue, ValueT defaultValue)
        : _defaultValue(std::move(defaultValue)), _key(std::move(key)), _getValue(std::move(getValue)),
          _setValue(std::move(setValue)) {}
    /// Caches `value` at once, without writing it to the store.
    PlayerPrefsValue(ValueT value, std::string key, DGetValue getValue, DSetValue setValue, ValueT defaultValue)
        : PlayerPrefsValue(std::move(key), std::move(getValue), std::move(setValue), std::move(defaultValue)) {
        Cache(std::move(value));
    }
    PlayerPrefsValue(std::string key, DGetValue getValue, DSetValue setValue, DGetDefaultValue getDefaultValue)
        : _key(std::move(key)), _getValue(std::move(getValue)), _setValue(std::move(setValue)),
          _getDefaultValue(std::move(getDefaultValue)) {}
    PlayerPrefsValue(ValueT value, std::string key, DGetValue getValue, DSetValue setValue, DGetDefaultValue getDefaultValue)
        : PlayerPrefsValue(std::move(key), std::move(getValue), std::move(setValue), std::move(getDefaultValue)) {
        Cache(std::move(value));
    }

    const ValueT& _pValue() {
        if (!_hasValue) Cache(kiln::PlayerPrefs::HasKey(_key) && _getValue ? _getValue(_key, _pDefaultValue()) : _pDefaultValue());
        return _value;
    }
    void _pValue(ValueT value) {
        if (_hasValue && _value == value) return;
        Cache(std::move(value));
        if (_setValue) _setValue(_key, _value);
    }

    /// Forgets the cached value and deletes the key from the store.
    void Delete() {
        _value = ValueT{};
        _hasValue = false;
        kiln::PlayerPrefs::DeleteKey(_key);
    }

private:
    ValueT _pDefaultValue() const { return _getDefaultValue ? _getDefaultValue() : _defaultValue; }
    void Cache(ValueT value) {
        _value = std::move(value);
        _hasValue = true;
    }

    ValueT _value{};
    ValueT _defaultValue{};
    std::string _key;
    DGetValue _getValue;
    DSetValue _setValue;
    DGetDefaultValue _getDefaultValue;
    bool _hasValue = false;
};

}  // namespace PelkoEngine
