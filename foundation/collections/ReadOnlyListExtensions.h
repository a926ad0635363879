#pragma once

#include "foundation/collections/detail/ListAccess.h"

#include <functional>
#include <vector>

namespace PelkoEngine {

/// The walks of CollectionExtensions over read-only lists: any list with
/// Count() or size() and a read indexer (ReadOnlyListWrapper, std::vector).
/// Main thread only.
namespace ReadOnlyListExtensions {

/// A new list of the elements for which `predicate` holds, in order; an
/// empty predicate gives a new list of every element.
template <class L>
std::vector<detail::ListElement<L>> FindAll(const L& list,
                                            const std::function<bool(const detail::ListElement<L>&)>& predicate) {
    std::vector<detail::ListElement<L>> result;
    const int count = detail::ListCount(list);
    for (int i = 0; i < count; ++i) {
        const detail::ListElement<L> element = list[i];
        if (!predicate || predicate(element)) result.push_back(element);
    }
    return result;
}

/// Calls `action` on each element by index from 0 while the index is below
/// the count, reading the count again at every step (the view may follow a
/// list that changes). An empty action does nothing.
template <class L>
void ForEach(const L& list, const std::function<void(const detail::ListElement<L>&)>& action) {
    if (!action) return;
    for (int i = 0; i < detail::ListCount(list); ++i) {
        const detail::ListElement<L> element = list[i];
        action(element);
    }
}

}  // namespace ReadOnlyListExtensions

}  // namespace PelkoEngine
