#pragma once

#include "foundation/collections/detail/TextForm.h"

#include "engine/runtime/Random.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The collection members of the maker's general helper family `Extensions`
/// (other members live beside their own subjects, each header adding to this
/// namespace). Main thread only.
namespace Extensions {

/// Appends every element of `array` to `list`, in order.
template <class T>
void Add(std::vector<T>& list, const std::vector<T>& array) {
    list.insert(list.end(), array.begin(), array.end());
}

/// Calls `action(key, value)` once per entry, in the dictionary's own order
/// (keyed by value in a std::map; use no unordered map where order matters).
/// An empty action does nothing.
template <class Map>
void EnumerateDictionary(const Map& dictionary,
                         const std::function<void(const typename Map::key_type&, const typename Map::mapped_type&)>& action) {
    if (!action) return;
    for (const auto& [key, value] : dictionary) action(key, value);
}

/// Reorders the list in place with a uniform Fisher-Yates shuffle on
/// kiln::Random: for i from count - 1 down to 1 the element at i swaps with
/// the one at draw(0, i + 1), i itself included, so every order is equally
/// likely and an element may stay where it was. Lists of 0 or 1 element are
/// left alone and draw nothing.
template <class T>
void Shuffle(std::vector<T>& list) {
    for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i) {
        const int j = kiln::Random::Range(0, i + 1);
        using std::swap;
        swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
    }
}

/// The text form of every element (invariant: numbers never follow the
/// host's locale), with `separator` between neighbours. nullptr gives
/// "NULL", an empty list "".
template <class T>
std::string StringJoin(const std::vector<T>* array, std::string_view separator) {
    if (!array) return "NULL";
    std::string text;
    for (std::size_t i = 0; i < array->size(); ++i) {
        if (i > 0) text += separator;
        text += PelkoEngine::detail::TextOf(static_cast<const T&>((*array)[i]));
    }
    return text;
}

template <class T>
std::string StringJoin(const std::vector<T>& array, std::string_view separator) {
    return StringJoin(&array, separator);
}

}  // namespace Extensions
