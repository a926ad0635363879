/*
 * Exposes the layout overrides to reflection. The sizes start at -1, which LayoutUtility skips as
 * no opinion, and the setters only store, so a new value takes effect when a layout next reads it.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/FieldCodec.h"

namespace kiln {

LayoutElement::LayoutElement() = default;
LayoutElement::~LayoutElement() = default;

void LayoutElement::Reflect(TypeBuilder<LayoutElement>& type) {
    type.Field("ignoreLayout", &LayoutElement::_ignoreLayout)
        .Field("minWidth", &LayoutElement::_minWidth)
        .Field("minHeight", &LayoutElement::_minHeight)
        .Field("preferredWidth", &LayoutElement::_preferredWidth)
        .Field("preferredHeight", &LayoutElement::_preferredHeight)
        .Field("flexibleWidth", &LayoutElement::_flexibleWidth)
        .Field("flexibleHeight", &LayoutElement::_flexibleHeight)
        .Field("layoutPriority", &LayoutElement::_layoutPriority);
}

}  // namespace kiln
