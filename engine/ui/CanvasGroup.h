#pragma once

#include "engine/ui/ICanvasRaycastFilter.h"

#include "engine/core/Behaviour.h"

namespace kiln {

/// Alpha and interaction for a whole subtree of canvas elements.
///
/// Groups are read from the element's object up through its ancestors; only
/// groups that are enabled on active objects count, and a group with
/// ignoreParentGroups ends the walk (it counts, the ones above do not):
///  - alpha multiplies (EffectiveAlpha);
///  - interactable: every counted group must allow it (IsInteractable);
///  - blocksRaycasts: every counted group must allow it, else the elements
///    below take no raycasts and let them through to what lies under them.
class CanvasGroup final : public Behaviour, public ICanvasRaycastFilter {
    KILN_COMPONENT(CanvasGroup, Behaviour);

public:
    CanvasGroup();
    ~CanvasGroup() override;

    /// 0..1; values outside are clamped.
    float alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    bool interactable() const { return _interactable; }
    void SetInteractable(bool value) { _interactable = value; }
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { _blocksRaycasts = value; }
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { _ignoreParentGroups = value; }

    /// The product of the counted groups' alpha (1 with none).
    static float EffectiveAlpha(const GameObject& object);
    static bool IsInteractable(const GameObject& object);
    static bool BlocksRaycasts(const GameObject& object);

    /// blocksRaycasts (the point is not looked at).
    bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const override;

    static void Reflect(TypeBuilder<CanvasGroup>& type);

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace kiln
