/*
 * Reads, writes and types a value by walking a path's two parallel lists, element texts and
 * indices, one element at a time from a root. GetValue and GetType loop forward and stop as soon
 * as a step gives absent. SetValue recurses through WriteFrom instead, because a value taken out
 * of its holder may have to be stored back once it has changed. The kiln::Object overloads wrap
 * the object and use the same walk.
 */
#include "foundation/reflection/DataPathExtensions.h"

#include "foundation/reflection/ReflectionExtensions.h"

#include <cstddef>

namespace PelkoEngine::DataPathExtensions {

namespace {

ReflectedValue Step(const ReflectedValue& current, const std::string& element, const std::optional<std::int32_t>& index) {
    if (index) return Extensions::GetArrayOrListElement(current, *index);
    return Extensions::GetFieldOrProperty(current, element, false);
}

// Writes into `target` from element `at` on, writing back every value that
// is not an object handle into its holder on the way out.
bool WriteFrom(const IDataPathReadOnly& path, std::size_t at, ReflectedValue& target, const ReflectedValue& newValue) {
    // Only an absent root is caught here; the recursion below tests each child before going down.
    if (target.IsAbsent()) return false;
    const std::string& element = path._pElements()[at];
    const std::optional<std::int32_t>& index = path._pIndices()[at];
    const bool isLast = at + 1 == path._pElements().size();
    if (isLast) {
        if (index) return Extensions::SetArrayOrListElement(target, *index, newValue);
        return Extensions::SetFieldOrProperty(target, element, newValue, false);
    }
    ReflectedValue child = Step(target, element, index);
    // For "a[3].c" with no reference on the way, c is written into the record, then the record
    // into slot 3, then the list into a. A failure returns before the write-back, so the holders
    // stay as they were.
    if (child.IsAbsent() || !WriteFrom(path, at + 1, child, newValue)) return false;
    if (child.IsReference()) return true;  // the write went into that object
    if (index) return Extensions::SetArrayOrListElement(target, *index, child);
    return Extensions::SetFieldOrProperty(target, element, child, false);
}

}  // namespace

ReflectedValue GetValue(const IDataPathReadOnly& dataPath, const ReflectedValue& rootObject) {
    ReflectedValue current = rootObject;
    const std::vector<std::string>& elements = dataPath._pElements();
    for (std::size_t i = 0; i < elements.size() && !current.IsAbsent(); ++i)
        current = Step(current, elements[i], dataPath._pIndices()[i]);
    return current;
}

ReflectedValue GetValue(const IDataPathReadOnly& dataPath, const kiln::Object& rootObject) {
    return GetValue(dataPath, ReflectedValue::Of(&rootObject));
}

bool SetValue(const IDataPathReadOnly& dataPath, ReflectedValue& rootObject, const ReflectedValue& newValue) {
    // WriteFrom reads the element at its position without a bounds test, so an empty path must
    // stop here.
    if (dataPath._pElements().empty()) return false;
    return WriteFrom(dataPath, 0, rootObject, newValue);
}

bool SetValue(const IDataPathReadOnly& dataPath, kiln::Object& rootObject, const ReflectedValue& newValue) {
    ReflectedValue root = ReflectedValue::Of(&rootObject);
    return SetValue(dataPath, root, newValue);
}

ReflectedType GetType(const IDataPathReadOnly& dataPath, const ReflectedType& rootType) {
    ReflectedType current = rootType;
    const std::vector<std::string>& elements = dataPath._pElements();
    for (std::size_t i = 0; i < elements.size() && current; ++i) {
        // Only the presence of an index matters, not its number: "list[0]" and "list[99]" have the
        // same type.
        if (dataPath._pIndices()[i])
            current = Extensions::GetArrayOrListElementType(current);
        else
            current = Extensions::GetFieldOrPropertyType(current, elements[i], false);
    }
    return current;
}

}  // namespace PelkoEngine::DataPathExtensions
