#pragma once

#include "engine/ui/UIEvent.h"

#include "engine/core/FieldCodec.h"

namespace kiln {

namespace detail {
bool ReadUIEvent(const Json& j, UIEventBase& out, FieldReadContext& context, std::string& error);
Json WriteUIEvent(const UIEventBase& value, FieldWriteContext& context);
}  // namespace detail

/// A UIEvent field in a scene file: its persistent calls, as
/// {"persistentCalls": [{"target": {"ref": 2}, "method": "Play", "argument": ""}]}
/// (a bare array is read too). Runtime listeners are never written.
/// Include this header in every .cpp whose Reflect lists a UIEvent.
template <class... Args>
struct FieldCodec<UIEvent<Args...>> {
    static std::string TypeName() { return "UIEvent"; }
    static bool Read(const Json& j, UIEvent<Args...>& out, FieldReadContext& context, std::string& error) {
        return detail::ReadUIEvent(j, out, context, error);
    }
    static Json Write(const UIEvent<Args...>& value, FieldWriteContext& context) {
        return detail::WriteUIEvent(value, context);
    }
};

}  // namespace kiln
