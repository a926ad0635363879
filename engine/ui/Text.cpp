/*
 * Sets the 14 pixel default and stores the inherited wrap flag as "horizontalWrap".
 */
#include "engine/ui/Text.h"

#include "engine/core/FieldCodec.h"

namespace kiln {

Text::Text() : TextGraphic(14.0f) {}
Text::~Text() = default;

void Text::Reflect(TypeBuilder<Text>& type) { type.Field("horizontalWrap", &Text::_wordWrap); }

}  // namespace kiln
