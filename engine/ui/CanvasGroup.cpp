/*
 * Answers alpha, interaction and raycast questions for an object by walking from it up through its
 * ancestors; the three static queries share that one walk and differ only in the visitor they pass
 * to it.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"

namespace kiln {

namespace {
// Walks the groups that count for `object` (see the header), stopping early
// when visit returns false.
template <class F>
void ForEachCountedGroup(const GameObject& object, F&& visit) {
    for (const GameObject* go = &object; go; go = go->ParentObject()) {
        bool stop = false;
        for (const CanvasGroup* group : go->GetComponents<CanvasGroup>()) {
            if (!group->isActiveAndEnabled()) continue;
            if (!visit(*group)) return;
            // Acted on only after the whole object is done, so a second group beside an ignoring
            // one still counts.
            stop = stop || group->ignoreParentGroups();
        }
        if (stop) return;
    }
}
}  // namespace

CanvasGroup::CanvasGroup() = default;
CanvasGroup::~CanvasGroup() = default;

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& type) {
    type.Field("alpha", &CanvasGroup::_alpha)
        .Field("interactable", &CanvasGroup::_interactable)
        .Field("blocksRaycasts", &CanvasGroup::_blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::_ignoreParentGroups);
}

void CanvasGroup::SetAlpha(float alpha) { _alpha = Mathf::Clamp01(alpha); }

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    ForEachCountedGroup(object, [&](const CanvasGroup& g) {
        // Clamped here as well because reflection binds _alpha directly, past SetAlpha. Two nested
        // groups at 0.5 give 0.25.
        alpha *= Mathf::Clamp01(g._alpha);
        return true;
    });
    return alpha;
}

bool CanvasGroup::IsInteractable(const GameObject& object) {
    bool interactable = true;
    // The assignment doubles as the visitor's return value, so the first group that refuses ends
    // the walk and leaves false; with no groups the answer stays true.
    ForEachCountedGroup(object, [&](const CanvasGroup& g) { return interactable = g._interactable; });
    return interactable;
}

bool CanvasGroup::BlocksRaycasts(const GameObject& object) {
    bool blocks = true;
    ForEachCountedGroup(object, [&](const CanvasGroup& g) { return blocks = g._blocksRaycasts; });
    return blocks;
}

bool CanvasGroup::IsRaycastLocationValid(Vector2, const Camera*) const { return _blocksRaycasts; }

}  // namespace kiln
