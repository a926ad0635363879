#include "engine/ui/RectOffset.h"

#include "engine/core/FieldCodec.h"

namespace kiln {

namespace {
const bool kRegistered = RegisterRecord<RectOffset>("RectOffset", [](auto& r) {
    r.Field("left", &RectOffset::left).Field("right", &RectOffset::right).Field("top", &RectOffset::top).Field("bottom", &RectOffset::bottom);
});
}  // namespace

}  // namespace kiln
