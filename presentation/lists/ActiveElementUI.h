#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace PelkoEngine {

/// One element widget a pooled scrolling list has in use: the widget's object
/// and the element index it shows. NULL_ACTIVE_ELEMENT_UI (absent, -1) marks
/// a freed slot in the list's entries.
struct ActiveElementUI {
    static const ActiveElementUI NULL_ACTIVE_ELEMENT_UI;

    kiln::Ref<kiln::GameObject> _go;
    int _idx = -1;

    /// The freed-slot entry (plain reference test: a destroyed widget still
    /// counts as set).
    bool IsNull() const { return _idx == -1 && !_go.IsSet(); }
};

inline const ActiveElementUI ActiveElementUI::NULL_ACTIVE_ELEMENT_UI{};

}  // namespace PelkoEngine
