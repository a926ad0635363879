/*
 * Binds the four edges to the keys that scene files carry, so a key changed here no longer matches
 * saved files.
 */
#include "engine/ui/RectOffset.h"

#include "engine/core/FieldCodec.h"
#include "engine/ui/detail/UiRegistration.h"

namespace kiln {

void detail::RegisterRectOffset() {
    RegisterRecord<RectOffset>("RectOffset", [](auto& r) {
        r.Field("left", &RectOffset::left)
            .Field("right", &RectOffset::right)
            .Field("top", &RectOffset::top)
            .Field("bottom", &RectOffset::bottom);
    });
}

}  // namespace kiln
