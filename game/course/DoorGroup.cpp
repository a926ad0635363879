/*
 * Chooses at random which doors of the group are real, in two passes. The first makes the enabled,
 * active doors solid and collects them, and the second draws from that list.
 */
#include "game/course/DoorGroup.h"

#include "game/course/detail/ActiveBelow.h"

#include "game/course/Door.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "foundation/collections/CollectionExtensions.h"

#include <vector>

void DoorGroup::Reflect(kiln::TypeBuilder<DoorGroup>& type) { type.Field("_numReal", &DoorGroup::_numReal); }

void DoorGroup::Awake() {
    std::vector<Door*> unpicked;
    for (Door* door : gameObject().GetComponentsInChildren<Door>(true)) {
        if (!door->enabled() || !course_detail::IsActiveBelow(door->transform(), transform())) continue;
        door->_pIsReal(false);
        unpicked.push_back(door);
    }
    // With 3 doors and a _numReal of 5 the list runs empty after 3 picks; 0 or less leaves them
    // solid.
    for (int picked = 0; picked < _numReal && !unpicked.empty(); ++picked) {
        CollectionExtensions::GetRandom(unpicked, true)->_pIsReal(true);
    }
}
