#pragma once

#include "engine/core/FieldCodec.h"
#include "engine/core/Object.h"

#include "foundation/reflection/ReflectedType.h"

#include <string>
#include <utility>

namespace PelkoEngine {

/// A value read or written by reflection: its data in the engine's field
/// codecs (JSON) together with its declared type when that is known.
///
/// Values are copies, as the members they come from are C++ values: changing
/// a list or record read from a member changes nothing until it is written
/// back (SetFieldOrProperty, or DataPathExtensions::SetValue, which writes
/// back on its own). Engine objects are the exception: a reference value is a
/// handle (data {"instance": id}) and reaches the live object, absent once
/// the object is destroyed.
///
/// A value without a declared type is read by its data: a JSON array counts
/// as a list and {"instance": id} as a reference. Main thread only.
class ReflectedValue {
public:
    /// Absent (JSON null, no type).
    ReflectedValue() = default;
    ReflectedValue(kiln::Json data, ReflectedType type) : _data(std::move(data)), _type(std::move(type)) {}

    /// A handle to `object`, typed with its class; absent for nullptr.
    static ReflectedValue Of(const kiln::Object* object);
    /// A C++ value in its field codec, typed as ReflectedType::Of<T>.
    template <class T>
    static ReflectedValue From(const T& value) {
        kiln::FieldWriteContext context;
        return ReflectedValue(kiln::FieldCodec<T>::Write(value, context), ReflectedType::Of<T>());
    }
    /// Reads the value as T; false (out untouched) when the data has another
    /// shape, with the codec's reason in `error` when given.
    template <class T>
    bool TryGet(T& out, std::string* error = nullptr) const {
        kiln::FieldReadContext context;
        std::string reason;
        T typed{};
        if (!kiln::FieldCodec<T>::Read(_data, typed, context, reason)) {
            if (error) *error = reason;
            return false;
        }
        out = std::move(typed);
        return true;
    }

    /// Null data, or a reference whose object is gone.
    bool IsAbsent() const;
    explicit operator bool() const { return !IsAbsent(); }

    const kiln::Json& data() const { return _data; }
    kiln::Json& data() { return _data; }
    /// The declared type; absent when unknown.
    const ReflectedType& type() const { return _type; }

    /// A handle to an engine object (by declared type, or by its data when the
    /// type is unknown).
    bool IsReference() const;
    /// The live referenced object; nullptr when not a reference or destroyed.
    kiln::Object* object() const;
    /// The class of the referenced object when it lives; else the declared type.
    ReflectedType RuntimeType() const;
    /// A list by declared type, or an array of data when the type is unknown.
    bool IsArrayOrList() const;
    /// A record or record-like value (a JSON object that is no reference).
    bool IsRecord() const;

    /// Text for people: the object's "Name (Type)", "null" when absent, a
    /// string as it is, other values in compact JSON (numbers invariant).
    std::string ToString() const;

private:
    kiln::Json _data;
    ReflectedType _type;
};

}  // namespace PelkoEngine
