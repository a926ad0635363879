#pragma once

#include "engine/core/Object.h"

#include "foundation/reflection/IDataPathReadOnly.h"
#include "foundation/reflection/ReflectedType.h"
#include "foundation/reflection/ReflectedValue.h"

namespace PelkoEngine {

/// Reads, writes and types the value a DataPath names, through the
/// reflection members of Extensions (registered members only). An index
/// element outside its list is a programming error: std::out_of_range. Main
/// thread only.
namespace DataPathExtensions {

/// Walks from `rootObject`: an index element takes that element of a list
/// (absent on anything else), a name element the field or property of that
/// name (absent when there is none); absent as soon as a step gives absent.
/// An empty path gives the root itself.
ReflectedValue GetValue(const IDataPathReadOnly& dataPath, const ReflectedValue& rootObject);
ReflectedValue GetValue(const IDataPathReadOnly& dataPath, const kiln::Object& rootObject);

/// Writes `newValue` at the end of the path: the last element writes a list
/// element (nothing when the value there is no list) or a field or property
/// (through SetFieldOrProperty without error logging; nothing when there is
/// no such member). Members are values, so every list and record on the way
/// is written back to the object that holds it; a write into another object
/// reached through a reference changes that object. An empty path, a failed
/// step or a refused value changes nothing and gives false; true when the
/// value was written. A root that is a plain value (a record, a list) is
/// changed in place.
bool SetValue(const IDataPathReadOnly& dataPath, ReflectedValue& rootObject, const ReflectedValue& newValue);
bool SetValue(const IDataPathReadOnly& dataPath, kiln::Object& rootObject, const ReflectedValue& newValue);

/// The declared type at the end of the path: an index element gives a list's
/// element type (absent for other types), a name element the member's
/// declared type (absent when there is none).
ReflectedType GetType(const IDataPathReadOnly& dataPath, const ReflectedType& rootType);

}  // namespace DataPathExtensions

}  // namespace PelkoEngine
