/*
 * Resizes and copies type-erased lists, and holds the non-template parts that the header's
 * templates call. The SetCount templates wrap their vector in an UntypedList and end up in the
 * loops here, which work at the tail one element at a time. The count is read afresh on each pass,
 * so a callback that changes the list also changes how long a resize runs.
 */
#include "foundation/collections/CollectionExtensions.h"

#include "foundation/collections/ArgumentOutOfRange.h"

#include "engine/runtime/Random.h"

#include <stdexcept>

namespace CollectionExtensions {

namespace detail {

int DrawIndex(int count) {
    return kiln::Random::Range(0, count);
}

// The step runs from 1 to count - 1, so the modulo never lands back on excludedIndex. With index 3
// of 5, steps 1 to 4 give 4, 0, 1 and 2.
int DrawIndexExcluding(int excludedIndex, int count) {
    const int step = kiln::Random::Range(0, count - 1) + 1;
    return (excludedIndex + step) % count;
}

void ThrowListIsNull() {
    throw std::invalid_argument("list is null");
}

}  // namespace detail

namespace {

void CheckNonNegative(int value, const char* paramName) {
    if (value < 0) throw PelkoEngine::ArgumentOutOfRange(paramName, value, "expected non-negative value");
}

void Notify(const IndexCallback& callback, int index) {
    if (callback) callback(index);
}

}  // namespace

void CloneTo(const UntypedList& thisList, UntypedList* toList) {
    if (!toList || toList == &thisList) return;
    const int sourceCount = thisList.Count();
    const int shared = std::min(sourceCount, toList->Count());
    for (int i = 0; i < shared; ++i) toList->Set(i, thisList.Get(i));
    for (int i = shared; i < sourceCount; ++i) toList->Append(thisList.Get(i));
    while (toList->Count() > sourceCount) toList->RemoveAt(toList->Count() - 1);
}

void SetCountAtLeast(UntypedList* list, int countAtLeast, const std::any& value, const IndexCallback& onPreAdd,
                     const IndexCallback& onAdded) {
    if (!list) detail::ThrowListIsNull();
    while (list->Count() < countAtLeast) {
        Notify(onPreAdd, list->Count());
        list->Append(value);
        Notify(onAdded, list->Count() - 1);
    }
}

void SetCountAtMost(UntypedList* list, int countAtMost, const IndexCallback& onPreRemove,
                    const IndexCallback& onRemoved) {
    if (!list) detail::ThrowListIsNull();
    // Without this check a negative limit would empty the list and then fail in RemoveAt with
    // index -1.
    CheckNonNegative(countAtMost, "countAtMost");
    while (list->Count() > countAtMost) {
        Notify(onPreRemove, list->Count() - 1);
        list->RemoveAt(list->Count() - 1);
        Notify(onRemoved, list->Count());
    }
}

void SetCount(UntypedList* list, int count, const std::any& defaultValue, const IndexCallback& onPreAdd,
              const IndexCallback& onAdded, const IndexCallback& onPreRemove, const IndexCallback& onRemoved) {
    if (!list) detail::ThrowListIsNull();
    // Checked here so that the exception names count; SetCountAtMost would name countAtMost.
    CheckNonNegative(count, "count");
    // Growing from 2 to 5 fills indexes 2, 3 and 4, after which the second call finds nothing to
    // remove.
    SetCountAtLeast(list, count, defaultValue, onPreAdd, onAdded);
    SetCountAtMost(list, count, onPreRemove, onRemoved);
}

}  // namespace CollectionExtensions
