#pragma once

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace PelkoEngine {

/// Where a read-only list view gets its list: a list held by pointer, or a
/// function asked for the list at every access (so the view follows an owner
/// that replaces its list). The list belongs to the owner and must outlive
/// every access through the view.
template <class ElementT>
class ReadOnlyListWrapperBase {
public:
    using List = std::vector<ElementT>;
    using DGetList = std::function<const List*()>;

protected:
    explicit ReadOnlyListWrapperBase(const List* list) : _wrappedList(list) {}
    explicit ReadOnlyListWrapperBase(DGetList getList) : _getWrappedList(std::move(getList)) {}

    /// The list held, else the function's answer, else nullptr.
    const List* _pWrappedList() const {
        if (_wrappedList) return _wrappedList;
        return _getWrappedList ? _getWrappedList() : nullptr;
    }
    /// The list, or std::logic_error when there is none (a programming error).
    const List& RequireList() const {
        if (const List* list = _pWrappedList()) return *list;
        throw std::logic_error("[ReadOnlyListWrapper] the wrapped list is missing");
    }

private:
    const List* _wrappedList = nullptr;
    DGetList _getWrappedList;
};

}  // namespace PelkoEngine
