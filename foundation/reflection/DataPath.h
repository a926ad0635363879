#pragma once

#include "foundation/reflection/IDataPathReadOnly.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PelkoEngine {

/// A member chain naming a value inside an object: name elements and index
/// elements, "a.b[3].c". A plain value: copies are independent, so the
/// operators that make a new path never change their operand.
///
/// Parsing (DataPath(text)) removes every space, splits at each '.' and '[',
/// drops one trailing ']' from each piece and adds the pieces with
/// Add(elem): a piece that is a whole 32-bit integer becomes an index ("x.2"
/// is "x[2]"); empty pieces are empty names. Main thread only.
class DataPath final : public IDataPathReadOnly {
public:
    static constexpr const char* LOG_TAG = "[DataPath] ";

    DataPath() = default;
    explicit DataPath(std::string_view pathStr);

    const std::vector<std::string>& _pElements() const override { return _elements; }
    const std::vector<std::optional<std::int32_t>>& _pIndices() const override { return _indices; }
    const std::string& _pFullPath() const override { return _fullPath; }
    DataPath Subpath(int startIndex, int length) const override;

    bool _pIsEmpty() const { return _elements.empty(); }

    /// Appends `elem`, as an index when the whole text is a 32-bit integer
    /// (optional sign, surrounding blanks allowed; the element keeps the text).
    void Add(std::string_view elem);
    /// Appends an index; its element text is the number.
    void Add(std::int32_t index);
    /// Appends both as given and extends the text form (an index shows as
    /// "[n]", a name as ".name").
    void Add(std::string_view elem, std::optional<std::int32_t> index);

    /// Drops the last element (nothing when empty).
    void RemoveLast();
    void Reset();
    void Copy(const DataPath& src) { *this = src; }

    /// This path without its last element.
    DataPath WithoutLast() const;
    /// Prefix -- drops the last element of this path; postfix -- too, and
    /// gives the path as it was.
    DataPath& operator--();
    DataPath operator--(int);

    bool operator==(const DataPath& other) const { return _elements == other._elements && _indices == other._indices; }

private:
    void AppendText(std::size_t position);

    std::vector<std::string> _elements;
    std::vector<std::optional<std::int32_t>> _indices;
    std::string _fullPath;
};

/// A new path: `path` with `elem` added by Add(elem).
DataPath operator+(const DataPath& path, std::string_view elem);
/// A new path: `path` with the index added.
DataPath operator+(const DataPath& path, std::int32_t index);

}  // namespace PelkoEngine
