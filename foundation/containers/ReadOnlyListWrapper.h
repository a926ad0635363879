#pragma once

#include "foundation/collections/ArgumentOutOfRange.h"
#include "foundation/containers/ReadOnlyListWrapperBase.h"

#include <algorithm>
#include <span>
#include <stdexcept>

namespace PelkoEngine {

/// A read-only view of a list owned by someone else. Reading members forward
/// to the wrapped list at every call; every changing member is a programming
/// error and throws std::logic_error with a fixed message ("Cannot add item
/// in readonly list", ...), leaving the list untouched.
///
/// Errors (all programming errors): an index outside 0..Count()-1 throws
/// PelkoEngine::ArgumentOutOfRange (a std::out_of_range); any read through a
/// view whose list is missing throws std::logic_error. Iterators and
/// references are those of the wrapped list and follow its rules.
template <class ElementT>
class ReadOnlyListWrapper final : public ReadOnlyListWrapperBase<ElementT> {
    using Base = ReadOnlyListWrapperBase<ElementT>;

public:
    using typename Base::DGetList;
    using typename Base::List;

    explicit ReadOnlyListWrapper(const List* list) : Base(list) {}
    explicit ReadOnlyListWrapper(DGetList getList) : Base(std::move(getList)) {}

    const ElementT& operator[](int index) const {
        const List& list = this->RequireList();
        if (index < 0 || static_cast<std::size_t>(index) >= list.size())
            throw ArgumentOutOfRange("index", index,
                                     "Index was out of range. Must be non-negative and less than the size of the collection.");
        return list[static_cast<std::size_t>(index)];
    }
    int Count() const { return static_cast<int>(this->RequireList().size()); }
    bool IsReadOnly() const { return true; }
    bool Contains(const ElementT& item) const { return IndexOf(item) >= 0; }
    /// The first index holding an element equal to `item`, or -1.
    int IndexOf(const ElementT& item) const {
        const List& list = this->RequireList();
        const auto it = std::find(list.begin(), list.end(), item);
        return it == list.end() ? -1 : static_cast<int>(it - list.begin());
    }
    /// Copies every element into `array` from `arrayIndex` on. A negative
    /// index throws ArgumentOutOfRange; too little room throws
    /// std::invalid_argument; nothing is copied then.
    void CopyTo(std::span<ElementT> array, int arrayIndex) const {
        const List& list = this->RequireList();
        if (arrayIndex < 0) throw ArgumentOutOfRange("arrayIndex", arrayIndex, "Non-negative number required.");
        if (array.size() < static_cast<std::size_t>(arrayIndex) + list.size())
            throw std::invalid_argument("Destination array was not long enough. Check the destination index, length, and the array's lower bounds.");
        std::copy(list.begin(), list.end(), array.begin() + arrayIndex);
    }

    typename List::const_iterator begin() const { return this->RequireList().begin(); }
    typename List::const_iterator end() const { return this->RequireList().end(); }

    // The changing members of a list: refused.
    [[noreturn]] void Set(int, const ElementT&) { throw std::logic_error("Cannot set item in readonly list"); }
    [[noreturn]] void Add(const ElementT&) { throw std::logic_error("Cannot add item in readonly list"); }
    [[noreturn]] void Clear() { throw std::logic_error("Cannot clear items in readonly list"); }
    [[noreturn]] void Insert(int, const ElementT&) { throw std::logic_error("Cannot insert item in readonly list"); }
    [[noreturn]] bool Remove(const ElementT&) { throw std::logic_error("Cannot remove item in readonly list"); }
    [[noreturn]] void RemoveAt(int) { throw std::logic_error("Cannot remove item in readonly list"); }
};

}  // namespace PelkoEngine
