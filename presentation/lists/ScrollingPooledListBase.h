#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector2.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/RectTransform.h"

#include "presentation/lists/ActiveElementUI.h"

#include <vector>

namespace kiln {
class GameObject;
class ScrollRect;
}  // namespace kiln
class PrefabPool;

namespace PelkoEngine {

/// A scrolling list of any length that keeps only the element widgets in
/// the visible window (plus `_listElementAllocPadding` on each side) alive.
/// Widgets come from a template pool filled at creation that never grows;
/// the owner fills a widget when its element comes into view and clears it
/// when it leaves. The concrete lists fix the axis
/// (VerticalScrollingPooledList, HorizontalScrollingPooledList). Owned by its
/// scene object; the structure it builds and the pooled widgets are children
/// of it. Main thread only.
///
/// At creation (Awake), in this order:
///  1. the owner: `_owner`'s IOwner component when it is a scene object, else
///     `_owner` itself when it is an IOwner, else none (the list then builds
///     its structure and shows nothing);
///  2. the structure, each part only when not set: a child "ScrollRect"
///     (the viewport, filling the list's rectangle, with a ScrollRect along
///     the list's axis only and a RectMask2D unless it has a mask), and under
///     it "Content" (pinned to the top edge for vertical lists, the left edge
///     for horizontal ones, with a fully transparent Image so drags anywhere
///     on it scroll);
///  3. the pool: a child "ElementPool" with a PrefabPool making
///     `_listElementUIPoolSize` copies of `_listElementUIPrefab` named
///     "Element" under the content, failing (never growing) when empty. A
///     widget is shown by activating it and enabling its own Canvas when it
///     has one, and hidden by disabling that canvas, else by deactivating it;
///  4. the element size: the template's rectangle height (vertical) or width
///     (horizontal), read from a copy when the template is an asset.
/// When enabled it refreshes every size and the allocation; each frame it
/// compares the viewport size and the first index and reallocates only when
/// one changed.
///
/// Window (stride = element size + spacing; scroll = the content's anchored
/// y, or minus its anchored x for horizontal lists):
///  - count target = 2 x alloc padding + trunc(viewport / stride) + 1 (>= 0);
///  - first = trunc(scroll / stride) - alloc padding, clamped to 0 .. count - 1;
///  - the window is [first, first + min(count target, count - first) - 1];
///    an empty list has no window, and with an element size or stride <= 0
///    nothing is counted or allocated.
/// Content size along the axis = stride x count - spacing + near and far
/// padding (never below 0).
///
/// The owner's callbacks may change the count or scroll the list: the
/// refresh that causes is run after the current allocation walk.
class ScrollingPooledListBase : public kiln::Behaviour {
    KILN_COMPONENT(PelkoEngine::ScrollingPooledListBase, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[ScrollingPooledListBase] ";
    static void Reflect(kiln::TypeBuilder<ScrollingPooledListBase>& type);

    /// What the list's owner implements.
    class IOwner {
    public:
        virtual ~IOwner() = default;
        /// How many elements the list has (negative counts as 0).
        virtual int _pElementCount() const = 0;
        /// Fill `elementUI` (shown, placed) for element `elementIdx`.
        virtual void InitialiseElementUI(kiln::GameObject& elementUI, int elementIdx) = 0;
        /// `elementUI` stops showing element `elementIdx`; it goes back to the pool after this.
        virtual void UninitialiseElementUI(kiln::GameObject& elementUI, int elementIdx) = 0;
    };

    // Normalised rectangle points.
    static constexpr kiln::Vector2 VECTOR2_CENTRE{0.5f, 0.5f};
    static constexpr kiln::Vector2 VECTOR2_BOTTOM_LEFT{0.0f, 0.0f};
    static constexpr kiln::Vector2 VECTOR2_LEFT{0.0f, 0.5f};
    static constexpr kiln::Vector2 VECTOR2_TOP_LEFT{0.0f, 1.0f};
    static constexpr kiln::Vector2 VECTOR2_TOP{0.5f, 1.0f};
    static constexpr kiln::Vector2 VECTOR2_TOP_RIGHT{1.0f, 1.0f};

    /// The axis the list scrolls along.
    virtual kiln::RectTransform::Axis _pScrollAxis() const = 0;

    /// The scroll view (absent before creation). A loan.
    kiln::ScrollRect* _pScrollRect() const;
    /// The owner calls it after its element count changed: content size,
    /// first index and allocation are refreshed.
    void OnElementCountChanged();

    // Setters that refresh what depends on the value, only when it changed.
    void SetListElementSize(float newSize);
    void SetViewportSize(float newSize);
    void SetActiveFirst(int newActiveFirst);
    void SetActiveCountTarget(int newActiveCount);

    /// Every widget in use is cleared by the owner and goes back to the pool.
    /// The next change of the window fills it again. Refused (an error) from
    /// inside the owner's InitialiseElementUI / UninitialiseElementUI.
    void DestroyAllActiveElementUIs();

    // Read-outs.
    const std::vector<ActiveElementUI>& _pActiveElementUIs() const { return _activeElementUIs; }
    float _pViewportSize() const { return _viewportSize; }
    float _pListElementSize() const { return _listElementSize; }
    int _pActiveElementFirst() const { return _activeElementFirst; }
    int _pActiveElementCountTarget() const { return _activeElementCountTarget; }
    /// The resolved owner, or nullptr. A loan.
    IOwner* _pOwner() const { return _ownerInt.Get(); }
    kiln::RectTransform* _pContent() const { return _contentTrans.Get(); }
    kiln::RectTransform* _pViewport() const { return _scrollRectTrans.Get(); }
    PrefabPool* _pListElementUIPool() const;

    // Editor-set (registered). The structure and pool fields may be left
    // unset: the list then makes them at creation.
    /// A scene object with an IOwner component, or an object that is an IOwner.
    kiln::Ref<kiln::Object> _owner;
    /// A template asset or a scene object used as one.
    kiln::Ref<kiln::Object> _listElementUIPrefab;
    int _listElementUIPoolSize = 0;
    kiln::RectOffset _listPadding;
    float _listElementSpacing = 0.0f;
    int _listElementAllocPadding = 0;
    kiln::Ref<kiln::RectTransform> _scrollRectTrans;
    kiln::Ref<kiln::RectTransform> _contentTrans;
    kiln::Ref<kiln::ScrollRect> _scrollRect;
    kiln::Ref<PrefabPool> _listElementUIPool;

protected:
    ScrollingPooledListBase() = default;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void ResolveOwner();
    void CreateUIStructure();
    void CreateElementPool();
    float MeasureElementSize() const;
    float AxisExtent(const kiln::RectTransform& rectTransform) const;
    float Stride() const;
    int ElementCount() const;
    bool IsVertical() const { return _pScrollAxis() == kiln::RectTransform::Axis::Vertical; }

    void RefreshViewportSize();
    void RefreshContentSize();
    void RefreshActiveCountTarget();
    void RefreshActiveFirst();
    void RefreshActiveAllocation();
    void AllocateWindow();
    void ReleaseElementUI(ActiveElementUI& entry);
    void PlaceElementUI(kiln::GameObject& elementUI, int elementIdx) const;

    static void ShowElementUI(kiln::GameObject& elementUI);
    static void HideElementUI(kiln::GameObject& elementUI);

    kiln::Ref<IOwner> _ownerInt;
    std::vector<ActiveElementUI> _activeElementUIs;
    float _viewportSize = 0.0f;
    float _listElementSize = 0.0f;
    int _activeElementFirst = 0;
    int _activeElementCountTarget = 0;
    bool _isCreated = false;   // Awake has run to its end: allocation may run
    bool _isAllocating = false;
    bool _isReallocationRequested = false;

    // The first copy the pool made, to measure when the template is an asset.
    kiln::Ref<kiln::GameObject> _firstPoolCopy;
    kiln::Subscription _onPoolCopyCreated;
    kiln::Subscription _onPoolCopyAllocated;
    kiln::Subscription _onPoolCopyFreed;
};

}  // namespace PelkoEngine
