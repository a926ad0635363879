#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace PelkoEngine {

class DataPath;

/// A read-only view of a member chain such as "settings.levels[3].name".
class IDataPathReadOnly {
public:
    virtual ~IDataPathReadOnly() = default;

    /// The element texts, in order.
    virtual const std::vector<std::string>& _pElements() const = 0;
    /// For each element its index when it is one, else nullopt; as long as
    /// _pElements.
    virtual const std::vector<std::optional<std::int32_t>>& _pIndices() const = 0;
    /// The text form: names joined by '.', indices as "[n]" without a dot.
    virtual const std::string& _pFullPath() const = 0;
    /// A new path of `length` elements from `startIndex` (a negative length:
    /// to the end; the end is capped at the element count; a start at or past
    /// the end gives an empty path). A negative start is a programming error:
    /// std::out_of_range.
    virtual DataPath Subpath(int startIndex, int length) const = 0;
};

}  // namespace PelkoEngine
