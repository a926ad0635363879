#pragma once

#include <type_traits>
#include <utility>

namespace PelkoEngine::detail {

/// Count of a read-only list: a std::vector or any view with size() or Count().
template <class L>
int ListCount(const L& list) {
    if constexpr (requires { list.Count(); }) return static_cast<int>(list.Count());
    else return static_cast<int>(list.size());
}

template <class L>
using ListElement = std::remove_cvref_t<decltype(std::declval<const L&>()[0])>;

}  // namespace PelkoEngine::detail
