/*
 * Holds a path to a nested value as a list of elements, each a name or an index, next to its text
 * form. `_elements` and `_indices` run in parallel, and an entry in `_indices` is set where the
 * element reads as an integer. Every addition goes through the two-argument Add, which extends
 * both lists and then the text, so the three stay in step.
 */
#include "foundation/reflection/DataPath.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace PelkoEngine {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A whole 32-bit integer with an optional sign and surrounding blanks.
std::optional<std::int32_t> ParseIndex(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    // std::from_chars takes a leading '-' but not a '+', so the plus is removed by hand; "+-5" has
    // to be refused here or it would read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: "3x" stops before the end, and "2147483648" is out of range. Either
    // one then counts as a name.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

DataPath::DataPath(std::string_view pathStr) {
    std::string compact(pathStr);
    compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
    std::size_t start = 0;
    // "items[3].name" is cut into "items", "3]" and "name"; the bracket is dropped, giving items,
    // 3 and name. A separator at the very end yields one more, empty element.
    for (;;) {
        const std::size_t split = compact.find_first_of(".[", start);
        std::string_view piece =
            std::string_view(compact).substr(start, split == std::string::npos ? std::string::npos : split - start);
        if (!piece.empty() && piece.back() == ']') piece.remove_suffix(1);
        Add(piece);
        if (split == std::string::npos) break;
        start = split + 1;
    }
}

DataPath DataPath::Subpath(int startIndex, int length) const {
    if (startIndex < 0) throw std::out_of_range("Subpath: startIndex " + std::to_string(startIndex) + " is negative");
    const std::size_t count = _elements.size();
    const std::size_t first = std::min(static_cast<std::size_t>(startIndex), count);
    // With four elements, a start of 1 and a length of 2, `end` is 3 and elements 1 and 2 are
    // copied. A start past the end gives an empty path, and a negative length means the rest.
    const std::size_t end = length < 0 ? count : std::min(count, first + static_cast<std::size_t>(length));
    DataPath result;
    for (std::size_t i = first; i < end; ++i) result.Add(_elements[i], _indices[i]);
    return result;
}

void DataPath::Add(std::string_view elem) { Add(elem, ParseIndex(elem)); }

void DataPath::Add(std::int32_t index) { Add(std::to_string(index), index); }

void DataPath::Add(std::string_view elem, std::optional<std::int32_t> index) {
    _elements.emplace_back(elem);
    _indices.push_back(index);
    // Must come last, since AppendText reads the new entry from both lists.
    AppendText(_elements.size() - 1);
}

void DataPath::AppendText(std::size_t position) {
    if (const std::optional<std::int32_t>& index = _indices[position]) {
        // Written from the number, not from the element's own text: "a.07" keeps the element "07"
        // but its text form is "a[7]".
        _fullPath += "[" + std::to_string(*index) + "]";
    } else {
        if (position > 0) _fullPath += '.';
        _fullPath += _elements[position];
    }
}

void DataPath::RemoveLast() {
    if (_elements.empty()) return;
    _elements.pop_back();
    _indices.pop_back();
    // Rebuilt from the elements, so a name holding '.' or '[' cannot leave the
    // text form out of step with them.
    _fullPath.clear();
    for (std::size_t i = 0; i < _elements.size(); ++i) AppendText(i);
}

void DataPath::Reset() {
    _elements.clear();
    _indices.clear();
    _fullPath.clear();
}

DataPath DataPath::WithoutLast() const {
    DataPath result = *this;
    result.RemoveLast();
    return result;
}

DataPath& DataPath::operator--() {
    RemoveLast();
    return *this;
}

DataPath DataPath::operator--(int) {
    DataPath before = *this;
    RemoveLast();
    return before;
}

// The element is parsed as in Add, so adding "7" gives the same index element as adding the number
// 7.
DataPath operator+(const DataPath& path, std::string_view elem) {
    DataPath result = path;
    result.Add(elem);
    return result;
}

DataPath operator+(const DataPath& path, std::int32_t index) {
    DataPath result = path;
    result.Add(index);
    return result;
}

}  // namespace PelkoEngine
