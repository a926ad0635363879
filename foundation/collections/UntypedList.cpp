/*
 * Carries out list operations on a vector of unknown element type through the function table
 * picked in the constructor. Those functions index without bounds checks, so indexes pass through
 * CheckedIndex first. They report a mismatched std::any by returning false, which becomes an
 * exception here.
 */
#include "foundation/collections/UntypedList.h"

#include <stdexcept>
#include <string>

namespace PelkoEngine {

namespace {

[[noreturn]] void ThrowWrongType() {
    throw std::invalid_argument("value is not of the list's element type");
}

}  // namespace

int UntypedList::Count() const {
    return static_cast<int>(_ops->count(_list));
}

std::size_t UntypedList::CheckedIndex(int index) const {
    // Negative values must be caught before the cast, which would make -1 a huge index.
    if (index < 0 || index >= Count()) {
        throw std::out_of_range("index " + std::to_string(index) + " is outside the list of " +
                                std::to_string(Count()) + " elements");
    }
    return static_cast<std::size_t>(index);
}

std::any UntypedList::Get(int index) const {
    return _ops->get(_list, CheckedIndex(index));
}

void UntypedList::Set(int index, const std::any& value) {
    if (!_ops->set(_list, CheckedIndex(index), value)) ThrowWrongType();
}

void UntypedList::Append(const std::any& value) {
    if (!_ops->append(_list, value)) ThrowWrongType();
}

void UntypedList::RemoveAt(int index) {
    _ops->removeAt(_list, CheckedIndex(index));
}

}  // namespace PelkoEngine
