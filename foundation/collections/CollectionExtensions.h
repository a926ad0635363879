#pragma once

#include "foundation/collections/UntypedList.h"
#include "foundation/collections/detail/ListAccess.h"

#include <algorithm>
#include <any>
#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

/// List and array helpers of the maker's library: ends, copies, random picks
/// and resizing with callbacks. Lists and arrays are std::vector<T>; a
/// "read-only list" is a std::vector or any view with Count()/size() and a
/// read indexer (PelkoEngine::ReadOnlyListWrapper).
///
/// Random picks draw from kiln::Random (draw(a, b) = Random::Range(a, b), b
/// excluded), so their sequence depends on every other draw of the game. A
/// pick or an end of an empty list gives T{} and draws nothing.
///
/// Programming errors throw: the SetCount family throws std::invalid_argument
/// ("list is null") for a null list and PelkoEngine::ArgumentOutOfRange for a
/// negative `countAtMost` / `count`, before the list is touched. Every other
/// helper expects its lists to be there. Main thread only.
namespace CollectionExtensions {

using PelkoEngine::UntypedList;

using IndexCallback = std::function<void(int index)>;

/// Clears a list that is there and not empty; nullptr does nothing.
template <class T>
void SafeClear(std::vector<T>* list) {
    if (list && !list->empty()) list->clear();
}

template <class T>
T First(const std::vector<T>& list) {
    return list.empty() ? T{} : list.front();
}

template <class T>
T Last(const std::vector<T>& list) {
    return list.empty() ? T{} : list.back();
}

/// A new array: the elements of `array`, then `item`.
template <class T>
std::vector<T> Push(const std::vector<T>& array, const std::type_identity_t<T>& item) {
    std::vector<T> result;
    result.reserve(array.size() + 1);
    result.insert(result.end(), array.begin(), array.end());
    result.push_back(item);
    return result;
}

/// A new array: the elements of `targ`, then those of `other`.
template <class T>
std::vector<T> Concat(const std::vector<T>& targ, const std::vector<T>& other) {
    std::vector<T> result;
    result.reserve(targ.size() + other.size());
    result.insert(result.end(), targ.begin(), targ.end());
    result.insert(result.end(), other.begin(), other.end());
    return result;
}

/// A new array: the elements of `targ`, then those of `others`.
template <class T>
std::vector<T> Add(const std::vector<T>& targ, const std::vector<T>& others) {
    return Concat(targ, others);
}

namespace detail {
/// draw(0, count).
int DrawIndex(int count);
/// (p + draw(0, n - 1) + 1) mod n: any index but p, evenly; n >= 2.
int DrawIndexExcluding(int excludedIndex, int count);
}  // namespace detail

/// A uniformly drawn element; T{} for an empty list.
template <class T>
T GetRandom(const std::vector<T>& list) {
    if (list.empty()) return T{};
    return list[static_cast<std::size_t>(detail::DrawIndex(static_cast<int>(list.size())))];
}

/// As GetRandom(list); with `doRemove` the drawn element also leaves the list.
/// Takes only a real bool, so GetRandom(names, "Bob") is the pick excluding
/// "Bob"; for a list of bool the second argument is always this flag.
template <class T, std::same_as<bool> B>
T GetRandom(std::vector<T>& list, B doRemove) {
    if (list.empty()) return T{};
    const int index = detail::DrawIndex(static_cast<int>(list.size()));
    T element = list[static_cast<std::size_t>(index)];
    if (doRemove) list.erase(list.begin() + index);
    return element;
}

/// Index of the first element equal to `item`, or -1.
template <class L, class T>
int IndexOf(const L& list, const T& item) {
    const int count = PelkoEngine::detail::ListCount(list);
    for (int i = 0; i < count; ++i) {
        if (list[i] == item) return i;
    }
    return -1;
}

template <class L, class T>
bool Contains(const L& list, const T& item) {
    return IndexOf(list, item) != -1;
}

/// A uniformly drawn element at any position but the first one holding
/// `excluding`; without `excluding` in the list, the plain pick. T{} for an
/// empty list or a list of only `excluding`. Another copy of `excluding` can
/// be returned when the list holds it more than once.
template <class T>
    requires(!std::is_same_v<T, bool>)
T GetRandom(const std::vector<T>& list, const std::type_identity_t<T>& excluding) {
    const int excludedIndex = IndexOf(list, excluding);
    if (excludedIndex < 0) return GetRandom(list);
    const int count = static_cast<int>(list.size());
    if (count <= 1) return T{};
    return list[static_cast<std::size_t>(detail::DrawIndexExcluding(excludedIndex, count))];
}

/// For each element of `items` in order, removes its first occurrence from `targ`.
template <class T>
void Remove(std::vector<T>& targ, const std::vector<T>& items) {
    for (const T& item : items) {
        const int index = IndexOf(targ, item);
        if (index >= 0) targ.erase(targ.begin() + index);
    }
}

/// Makes `*toList` an element-by-element copy of `thisList`: overwrites the
/// shared prefix, appends the rest, then drops the surplus from the end.
/// nullptr does nothing.
template <class T>
void CloneTo(const std::vector<T>& thisList, std::vector<T>* toList) {
    if (!toList || toList == &thisList) return;
    const std::size_t shared = std::min(thisList.size(), toList->size());
    for (std::size_t i = 0; i < shared; ++i) (*toList)[i] = thisList[i];
    for (std::size_t i = shared; i < thisList.size(); ++i) toList->push_back(thisList[i]);
    while (toList->size() > thisList.size()) toList->pop_back();
}
/// The same for untyped lists; the element types must agree (else
/// std::invalid_argument, with the lists as far as copied).
void CloneTo(const UntypedList& thisList, UntypedList* toList);

/// Calls `action` on a copy of each element from index 0 up, reading the
/// count again before each call (the action may change the list). An empty
/// action does nothing.
template <class T>
void ForEach(const std::vector<T>& list, const std::function<void(const std::type_identity_t<T>&)>& action) {
    if (!action) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const T element = list[i];
        action(element);
    }
}

/// A new list of the elements for which `predicate` holds, in order; an
/// empty predicate gives a copy of every element.
template <class T>
std::vector<T> FindAll(const std::vector<T>& list, const std::function<bool(const std::type_identity_t<T>&)>& predicate) {
    if (!predicate) return list;
    std::vector<T> result;
    for (const T& element : list) {
        if (predicate(element)) result.push_back(element);
    }
    return result;
}

/// Appends `value` while the count is below `countAtLeast`, calling
/// onPreAdd(index about to be filled) and onAdded(index just filled) around
/// each append. Never removes; a negative `countAtLeast` does nothing.
void SetCountAtLeast(UntypedList* list, int countAtLeast, const std::any& value, const IndexCallback& onPreAdd = {},
                     const IndexCallback& onAdded = {});
/// Removes the last element while the count is above `countAtMost`, calling
/// onPreRemove(index about to go) and onRemoved(new count) around each
/// removal. Never appends.
void SetCountAtMost(UntypedList* list, int countAtMost, const IndexCallback& onPreRemove = {},
                    const IndexCallback& onRemoved = {});
/// Checks its arguments, then SetCountAtLeast and SetCountAtMost to `count`.
void SetCount(UntypedList* list, int count, const std::any& defaultValue, const IndexCallback& onPreAdd = {},
              const IndexCallback& onAdded = {}, const IndexCallback& onPreRemove = {},
              const IndexCallback& onRemoved = {});

namespace detail {
[[noreturn]] void ThrowListIsNull();
}  // namespace detail

template <class T>
void SetCountAtLeast(std::vector<T>* list, int countAtLeast, const std::type_identity_t<T>& value,
                     const IndexCallback& onPreAdd = {}, const IndexCallback& onAdded = {}) {
    if (!list) detail::ThrowListIsNull();
    UntypedList view(*list);
    SetCountAtLeast(&view, countAtLeast, std::any(T(value)), onPreAdd, onAdded);
}

template <class T>
void SetCountAtMost(std::vector<T>* list, int countAtMost, const IndexCallback& onPreRemove = {},
                    const IndexCallback& onRemoved = {}) {
    if (!list) detail::ThrowListIsNull();
    UntypedList view(*list);
    SetCountAtMost(&view, countAtMost, onPreRemove, onRemoved);
}

template <class T>
void SetCount(std::vector<T>* list, int count, const std::type_identity_t<T>& defaultValue,
              const IndexCallback& onPreAdd = {}, const IndexCallback& onAdded = {},
              const IndexCallback& onPreRemove = {}, const IndexCallback& onRemoved = {}) {
    if (!list) detail::ThrowListIsNull();
    UntypedList view(*list);
    SetCount(&view, count, std::any(T(defaultValue)), onPreAdd, onAdded, onPreRemove, onRemoved);
}

}  // namespace CollectionExtensions
