/*
 * Keeps a small set of pooled widgets matched to the part of a long list that is in view. Awake
 * builds the structure, fills the pool and measures one element; after that, the refresh methods
 * derive sizes, first index and count target, and pass them to setters that go on only when a
 * value changed. Changes to the window end in RefreshActiveAllocation, which guards AllocateWindow
 * against re-entry from the owner's callbacks. AllocateWindow releases widgets that left the
 * window before it takes new ones, so a pool of fixed size can serve the new indices. The active
 * entries are the shared record of which widget shows which index.
 */
#include "presentation/lists/ScrollingPooledListBase.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"

#include "foundation/pools/PrefabPool.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace PelkoEngine {

namespace {

constexpr const char* kViewportName = "ScrollRect";
constexpr const char* kContentName = "Content";
constexpr const char* kPoolName = "ElementPool";
constexpr const char* kElementName = "Element";

// Window arithmetic is done in 64 bits and narrowed here, so a huge padding or scroll position
// saturates at the int limits instead of overflowing.
int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void ResetLocalPose(kiln::Transform& t) {
    t.SetLocalPosition(kiln::Vector3{});
    t.SetLocalRotation(kiln::Quaternion::identity());
    t.SetLocalScale(kiln::Vector3::one());
}

// A new child of `parent` on its layer, with a RectTransform and a reset pose.
kiln::RectTransform& CreateChild(kiln::GameObject& parent, std::string_view name) {
    kiln::GameObject* child = kiln::GameObject::Create(name);
    child->transform().SetParent(&parent.transform(), false);
    child->SetLayer(parent.layer());
    ResetLocalPose(child->transform());
    return kiln::RectTransform::Ensure(*child);
}

// Zero offsets make the rectangle coincide with its anchors. Where both anchors share a
// coordinate, as the content's do along the scroll axis, the extent there is zero until
// RefreshContentSize sets it.
void Stretch(kiln::RectTransform& rectTransform, kiln::Vector2 anchorMin, kiln::Vector2 anchorMax, kiln::Vector2 pivot) {
    rectTransform.SetPivot(pivot);
    rectTransform.SetAnchorMin(anchorMin);
    rectTransform.SetAnchorMax(anchorMax);
    rectTransform.SetOffsetMin(kiln::Vector2::zero());
    rectTransform.SetOffsetMax(kiln::Vector2::zero());
}

// Accepts a component or a game object. Anything else, including null, gives nullptr, which
// MeasureElementSize takes as the sign to read a pool copy instead.
kiln::GameObject* SourceObject(kiln::Object* source) {
    if (auto* component = dynamic_cast<kiln::Component*>(source)) return &component->gameObject();
    return dynamic_cast<kiln::GameObject*>(source);
}

}  // namespace

void ScrollingPooledListBase::Reflect(kiln::TypeBuilder<ScrollingPooledListBase>& type) {
    type.Field("_owner", &ScrollingPooledListBase::_owner)
        .Field("_listElementUIPrefab", &ScrollingPooledListBase::_listElementUIPrefab)
        .Field("_listElementUIPoolSize", &ScrollingPooledListBase::_listElementUIPoolSize)
        .Field("_listPadding", &ScrollingPooledListBase::_listPadding)
        .Field("_listElementSpacing", &ScrollingPooledListBase::_listElementSpacing)
        .Field("_listElementAllocPadding", &ScrollingPooledListBase::_listElementAllocPadding)
        .Field("_scrollRectTrans", &ScrollingPooledListBase::_scrollRectTrans)
        .Field("_contentTrans", &ScrollingPooledListBase::_contentTrans)
        .Field("_scrollRect", &ScrollingPooledListBase::_scrollRect)
        .Field("_listElementUIPool", &ScrollingPooledListBase::_listElementUIPool);
}

kiln::ScrollRect* ScrollingPooledListBase::_pScrollRect() const { return _scrollRect.Get(); }

PrefabPool* ScrollingPooledListBase::_pListElementUIPool() const { return _listElementUIPool.Get(); }

// ---- Creation ---------------------------------------------------------------------------

void ScrollingPooledListBase::Awake() {
    // The order matters: the pool needs the content as its container, and measuring may need the
    // first copy, which exists only once the pool is filled. _isCreated is set last, so refreshes
    // set off by SetListElementSize store their values but allocate nothing yet.
    ResolveOwner();
    CreateUIStructure();
    CreateElementPool();
    if (PrefabPool* pool = _listElementUIPool.Get(); pool && !pool->_pIsInitialised()) pool->Initialize();
    SetListElementSize(MeasureElementSize());
    _activeElementUIs.clear();
    _isCreated = true;
}

void ScrollingPooledListBase::ResolveOwner() {
    _ownerInt.Reset();
    kiln::Object* owner = _owner.Get();
    if (!owner) return;
    if (auto* go = dynamic_cast<kiln::GameObject*>(owner)) {
        // IOwner does not derive from the engine's object type, so the found interface is cast
        // across to its component to get the instance ID that the reference is built from.
        if (IOwner* found = go->GetComponent<IOwner>())
            if (auto* component = dynamic_cast<kiln::Component*>(found))
                _ownerInt = kiln::Ref<IOwner>::FromInstanceID(component->GetInstanceID());
        return;
    }
    _ownerInt = kiln::Ref<IOwner>::FromInstanceID(owner->GetInstanceID());
}

// Each part is made only when its field is unset, and a part set in the editor keeps its own
// anchors and scroll settings. The viewport comes first because the content is created under it
// and the scroll view is added to its object.
void ScrollingPooledListBase::CreateUIStructure() {
    if (!_scrollRectTrans) {
        kiln::RectTransform& viewport = CreateChild(gameObject(), kViewportName);
        Stretch(viewport, VECTOR2_BOTTOM_LEFT, VECTOR2_TOP_RIGHT, VECTOR2_CENTRE);
        _scrollRectTrans = &viewport;
    }
    kiln::GameObject& viewportObject = _scrollRectTrans->gameObject();

    if (!_contentTrans) {
        kiln::RectTransform& content = CreateChild(viewportObject, kContentName);
        if (IsVertical()) Stretch(content, VECTOR2_TOP_LEFT, VECTOR2_TOP_RIGHT, VECTOR2_TOP);
        else Stretch(content, VECTOR2_BOTTOM_LEFT, VECTOR2_TOP_LEFT, VECTOR2_LEFT);
        // Invisible, but a raycast target: a drag anywhere on the content scrolls.
        kiln::Image* image = content.gameObject().AddComponent<kiln::Image>();
        image->SetColor(kiln::Color(1.0f, 1.0f, 1.0f, 0.0f));
        _contentTrans = &content;
    }

    if (!_scrollRect) {
        kiln::ScrollRect* scrollRect = viewportObject.GetComponent<kiln::ScrollRect>();
        if (!scrollRect) scrollRect = viewportObject.AddComponent<kiln::ScrollRect>();
        scrollRect->SetHorizontal(!IsVertical());
        scrollRect->SetVertical(IsVertical());
        scrollRect->SetViewport(_scrollRectTrans.Get());
        scrollRect->SetContent(_contentTrans.Get());
        _scrollRect = scrollRect;
    }
    // Checked even when the scroll view was set in the editor, so a viewport with neither kind of
    // mask still gets one to clip the elements.
    if (!viewportObject.GetComponent<kiln::Mask>() && !viewportObject.GetComponent<kiln::RectMask2D>())
        viewportObject.AddComponent<kiln::RectMask2D>();
}

void ScrollingPooledListBase::CreateElementPool() {
    kiln::RectTransform* content = _contentTrans.Get();
    if (!KILN_ASSERT(content, "Must create UI structure first")) return;

    PrefabPool* pool = _listElementUIPool.Get();
    if (!pool) {
        kiln::GameObject* poolObject = kiln::GameObject::Create(kPoolName);
        // The pool object is a child of the list, but its copies go under the content through the
        // container override, so they move with the scroll.
        poolObject->transform().SetParent(&transform(), false);
        ResetLocalPose(poolObject->transform());
        pool = poolObject->AddComponent<PrefabPool>();
        pool->_initType = EInitializeType::MANUAL;
        pool->_prefabs = {PrefabPool::PrefabInfo{_listElementUIPrefab, _listElementUIPoolSize}};
        pool->_instanceName = kElementName;
        pool->_instanceContainerOverride = &content->transform();
        pool->_isEnableDefaultInstanceStateSetting = false;
        pool->_isShuffleInstances = false;
        pool->_isCreateOffline = false;
        pool->_onInstantiateFailed = PrefabPool::EInstantiateFailedPolicy::FAIL;
        _listElementUIPool = pool;
    }
    // Subscribed before Awake initialises the pool, otherwise the copies made at that moment would
    // go unnoticed and an asset template could not be measured. IsSet keeps the first copy even if
    // it is destroyed later.
    _onPoolCopyCreated = pool->_OnInstanceCreated.Subscribe([this](kiln::GameObject& copy) {
        if (!_firstPoolCopy.IsSet()) _firstPoolCopy = &copy;
    });
    _onPoolCopyAllocated = pool->_OnSetInstanceStateAllocated.Subscribe(&ShowElementUI);
    _onPoolCopyFreed = pool->_OnSetInstanceStateFree.Subscribe(&HideElementUI);
}

// Returns 0 when there is nothing to measure or no RectTransform. A size of 0 then stops the
// content sizing, the count target and the window, so the list stays empty rather than dividing by
// a meaningless stride.
float ScrollingPooledListBase::MeasureElementSize() const {
    kiln::GameObject* measured = SourceObject(_listElementUIPrefab.Get());
    if (!measured) measured = _firstPoolCopy.Get();   // a template asset: read a copy
    if (!measured) return 0.0f;
    const kiln::RectTransform* rectTransform = kiln::RectTransform::Of(*measured);
    return rectTransform ? AxisExtent(*rectTransform) : 0.0f;
}

// ---- Showing and hiding pooled widgets ---------------------------------------------------

// A widget with its own canvas is hidden by switching the canvas off, which
// keeps it awake; pool copies start inactive, so showing also activates.
void ScrollingPooledListBase::ShowElementUI(kiln::GameObject& elementUI) {
    if (!elementUI.activeSelf()) elementUI.SetActive(true);
    if (kiln::Canvas* canvas = elementUI.GetComponent<kiln::Canvas>()) canvas->SetEnabled(true);
}

void ScrollingPooledListBase::HideElementUI(kiln::GameObject& elementUI) {
    // The two ways of hiding exclude each other: a widget with a canvas stays active, and one
    // without is deactivated. ShowElementUI undoes both cases.
    if (kiln::Canvas* canvas = elementUI.GetComponent<kiln::Canvas>()) canvas->SetEnabled(false);
    else elementUI.SetActive(false);
}

// ---- Frame hooks -------------------------------------------------------------------------

void ScrollingPooledListBase::OnEnable() {
    // The sizes come before the values derived from them. The last call is unconditional because
    // the setters skip unchanged values: a list enabled again with the same first index and target
    // would otherwise not be reconciled with its owner's current count.
    RefreshViewportSize();
    RefreshContentSize();
    RefreshActiveFirst();
    RefreshActiveCountTarget();
    RefreshActiveAllocation();
}

void ScrollingPooledListBase::Update() {
    // Only the viewport and scroll position are polled. A new element count does not resize the
    // content here, so the owner has to report it through OnElementCountChanged.
    RefreshViewportSize();
    RefreshActiveFirst();
}

void ScrollingPooledListBase::OnElementCountChanged() {
    RefreshContentSize();
    RefreshActiveFirst();
    // Called directly because a new count often leaves the first index as it was. With first 0 and
    // target 6, growing from 3 to 10 elements changes neither value, yet the window must grow from
    // 3 widgets to 6.
    RefreshActiveAllocation();
}

// ---- Setters -----------------------------------------------------------------------------

void ScrollingPooledListBase::SetListElementSize(float newSize) {
    // The comparison is exact, so even a tiny change counts. The first index also depends on the
    // element size but is not refreshed here; Update or OnEnable does that.
    if (newSize == _listElementSize) return;
    _listElementSize = newSize;
    RefreshContentSize();
    RefreshActiveCountTarget();
}

void ScrollingPooledListBase::SetViewportSize(float newSize) {
    if (newSize == _viewportSize) return;
    _viewportSize = newSize;
    RefreshActiveCountTarget();
}

void ScrollingPooledListBase::SetActiveFirst(int newActiveFirst) {
    if (newActiveFirst == _activeElementFirst) return;
    _activeElementFirst = newActiveFirst;
    RefreshActiveAllocation();
}

void ScrollingPooledListBase::SetActiveCountTarget(int newActiveCount) {
    if (newActiveCount == _activeElementCountTarget) return;
    _activeElementCountTarget = newActiveCount;
    RefreshActiveAllocation();
}

// ---- Sizes and window ----------------------------------------------------------------------

float ScrollingPooledListBase::AxisExtent(const kiln::RectTransform& rectTransform) const {
    const kiln::Rect rect = rectTransform.rect();
    return IsVertical() ? rect.height : rect.width;
}

float ScrollingPooledListBase::Stride() const { return _listElementSize + _listElementSpacing; }

// A missing owner and a negative count both read as 0, so callers need not tell them apart from an
// empty list.
int ScrollingPooledListBase::ElementCount() const {
    const IOwner* owner = _ownerInt.Get();
    return owner ? std::max(0, owner->_pElementCount()) : 0;
}

void ScrollingPooledListBase::RefreshViewportSize() {
    if (const kiln::RectTransform* viewport = _scrollRectTrans.Get()) SetViewportSize(AxisExtent(*viewport));
}

void ScrollingPooledListBase::RefreshContentSize() {
    kiln::RectTransform* content = _contentTrans.Get();
    if (!content || !_ownerInt || _listElementSize <= 0.0f) return;
    const float nearPadding = static_cast<float>(IsVertical() ? _listPadding.top : _listPadding.left);
    const float farPadding = static_cast<float>(IsVertical() ? _listPadding.bottom : _listPadding.right);
    // Each stride includes a gap, so one spacing is taken off for the last element. With size 100,
    // spacing 10, padding 20 on both sides and 5 elements: 110 x 5 + 20 - 10 + 20 = 580.
    const float size = Stride() * static_cast<float>(ElementCount()) + nearPadding - _listElementSpacing + farPadding;
    content->SetSizeWithCurrentAnchors(_pScrollAxis(), std::max(0.0f, size));
}

void ScrollingPooledListBase::RefreshActiveCountTarget() {
    // A zero element size (an unmeasurable template) or a stride that is not
    // positive (negative spacing) would divide by nothing: keep the target.
    if (_viewportSize <= 0.0f || _listElementSize <= 0.0f || Stride() <= 0.0f) return;
    // With a viewport of 450, a stride of 110 and an alloc padding of 1, 4 strides fit and the
    // target is 2 + 4 + 1 = 7. The extra one allows for an element that is only partly in view.
    const std::int64_t fitting = kiln::Mathf::TruncToInt(_viewportSize / Stride());
    const std::int64_t target = 2 * static_cast<std::int64_t>(_listElementAllocPadding) + fitting + 1;
    SetActiveCountTarget(ClampToInt(std::max<std::int64_t>(0, target)));
}

void ScrollingPooledListBase::RefreshActiveFirst() {
    const kiln::RectTransform* content = _contentTrans.Get();
    if (!content || !_ownerInt) return;
    int first = 0;
    if (Stride() > 0.0f) {
        const kiln::Vector2 position = content->anchoredPosition();
        // Content pinned to the top moves up, towards positive y, as the list scrolls on; content
        // pinned to the left moves towards negative x, hence the sign. At scroll 330, stride 110
        // and alloc padding 1, the first index is 3 - 1 = 2.
        const float scroll = IsVertical() ? position.y : -position.x;
        first = ClampToInt(static_cast<std::int64_t>(kiln::Mathf::TruncToInt(scroll / Stride())) - _listElementAllocPadding);
    }
    // The lower bound is applied first, so the upper bound wins when they conflict: an empty list
    // gives min(0, -1) = -1, which AllocateWindow reads as no window. Scrolling back past the
    // start gives 0, and index 5 in a list of 3 gives 2.
    first = std::min(std::max(first, 0), ElementCount() - 1);
    SetActiveFirst(first);
}

// ---- Allocation --------------------------------------------------------------------------

void ScrollingPooledListBase::RefreshActiveAllocation() {
    if (!_ownerInt || !_isCreated) return;
    // The owner's callbacks may change the list (a new count, a scroll): such
    // a refresh is deferred until this walk is over, then run.
    if (_isAllocating) {
        _isReallocationRequested = true;
        return;
    }
    _isAllocating = true;
    // The limit stops an owner whose callbacks change the list on every pass from looping forever.
    // A request still pending after the fourth pass is not run here; the next refresh starts a
    // fresh walk with the current values.
    constexpr int kMaxPasses = 4;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        _isReallocationRequested = false;
        AllocateWindow();
        if (!_isReallocationRequested) break;
    }
    _isAllocating = false;
}

void ScrollingPooledListBase::AllocateWindow() {
    // An empty list (first -1) or a list that cannot be measured has no window.
    const int count = ElementCount();
    // Count and first index are fixed for the whole walk. A callback that changes either one
    // affects the next pass, so the bounds and isShown stay consistent with each other during this
    // one.
    const int first = _activeElementFirst;
    const bool hasWindow = count > 0 && first >= 0 && first < count && _listElementSize > 0.0f && Stride() > 0.0f;
    // With first 2, target 7 and 20 elements, last is 2 + 7 - 1 = 8; with only 5 elements it is 2
    // + 3 - 1 = 4. Without a window last is first - 1, so the length is 0 and every entry in use
    // fails the range test and is released.
    const int last = hasWindow ? first + std::min(_activeElementCountTarget, count - first) - 1 : first - 1;
    const int windowLength = std::max(0, last - first + 1);

    // 1. Release what left the window; note what stays.
    std::vector<bool> isShown(static_cast<std::size_t>(windowLength), false);
    // ReleaseElementUI calls the owner, but the vector keeps its size meanwhile: nested refreshes
    // are deferred and DestroyAllActiveElementUIs is refused. Released entries are blanked in
    // place, not erased, which leaves slots for step 2.
    for (std::size_t k = 0; k < _activeElementUIs.size(); ++k) {
        const ActiveElementUI entry = _activeElementUIs[k];
        if (entry.IsNull()) continue;
        // An entry whose widget was destroyed elsewhere is released even inside the window, so its
        // index is not marked as shown and gets a new widget below.
        if (entry._idx < first || entry._idx > last || !entry._go) {
            ReleaseElementUI(_activeElementUIs[k]);
            continue;
        }
        // Stored relative to first: with first 2, element 5 sets position 3. The range test above
        // keeps this index within bounds.
        isShown[static_cast<std::size_t>(entry._idx - first)] = true;
    }

    // 2. Fill the rest of the window, reusing freed entries first. An index the
    //    empty pool cannot serve stays empty until a later refresh.
    std::size_t freeSlot = 0;
    for (int i = 0; i < windowLength; ++i) {
        if (isShown[static_cast<std::size_t>(i)]) continue;
        PrefabPool* pool = _listElementUIPool.Get();
        if (!pool) break;
        kiln::GameObject* elementUI = pool->Instantiate();
        if (!elementUI) continue;
        const int elementIdx = first + i;
        PlaceElementUI(*elementUI, elementIdx);
        // Recorded before the owner is called, so the active entries already include this widget
        // inside InitialiseElementUI. The free-slot search only moves forward, since no entry is
        // freed during this step.
        const ActiveElementUI entry{kiln::Ref<kiln::GameObject>(elementUI), elementIdx};
        while (freeSlot < _activeElementUIs.size() && !_activeElementUIs[freeSlot].IsNull()) ++freeSlot;
        if (freeSlot < _activeElementUIs.size()) _activeElementUIs[freeSlot] = entry;
        else _activeElementUIs.push_back(entry);
        // Looked up again for each widget because the previous callback may have destroyed the
        // owner. The widget is already recorded by then, so a later release can still return it to
        // the pool.
        IOwner* owner = _ownerInt.Get();
        if (!owner) break;
        owner->InitialiseElementUI(*elementUI, elementIdx);
    }

    // 3. Drop the freed entries that were not reused.
    for (std::size_t i = _activeElementUIs.size(); i-- > 0;)
        if (_activeElementUIs[i].IsNull()) _activeElementUIs.erase(_activeElementUIs.begin() + static_cast<std::ptrdiff_t>(i));
}

void ScrollingPooledListBase::ReleaseElementUI(ActiveElementUI& entry) {
    // The entry is copied and blanked before the owner is called, so a callback that reads the
    // active entries no longer finds this widget there, and the work below does not depend on the
    // slot.
    const ActiveElementUI released = entry;
    entry = ActiveElementUI::NULL_ACTIVE_ELEMENT_UI;
    kiln::GameObject* elementUI = released._go.Get();
    if (!elementUI) return;   // destroyed by other code: nothing to clear or return
    if (IOwner* owner = _ownerInt.Get()) owner->UninitialiseElementUI(*elementUI, released._idx);
    // The widget is fetched a second time because the owner's callback may have destroyed it; only
    // one that still exists goes back to the pool.
    if (PrefabPool* pool = _listElementUIPool.Get(); pool && (elementUI = released._go.Get())) pool->ReturnToPool(elementUI);
}

void ScrollingPooledListBase::PlaceElementUI(kiln::GameObject& elementUI, int elementIdx) const {
    kiln::RectTransform& rectTransform = kiln::RectTransform::Ensure(elementUI);
    // Elements are placed by index alone, without regard to which widget is used. With stride 110
    // and top padding 20, element 3 sits 110 x 3 + 20 = 350 below the top edge of the content.
    const float offset = Stride() * static_cast<float>(elementIdx);
    // The far-side padding widens the element outwards rather than insetting it.
    if (IsVertical()) {
        rectTransform.SetAnchorMin(VECTOR2_TOP_LEFT);
        rectTransform.SetAnchorMax(VECTOR2_TOP_RIGHT);
        rectTransform.SetOffsetMin({static_cast<float>(_listPadding.left), 0.0f});
        rectTransform.SetOffsetMax({static_cast<float>(_listPadding.right), 0.0f});
        // Runs after the offsets because those write both components: setting them later would
        // overwrite the position and size along the scroll axis. Here the offsets are meant for
        // the width only.
        rectTransform.SetInsetAndSizeFromParentEdge(kiln::RectTransform::Edge::Top,
                                                    offset + static_cast<float>(_listPadding.top), _listElementSize);
    } else {
        rectTransform.SetAnchorMin(VECTOR2_BOTTOM_LEFT);
        rectTransform.SetAnchorMax(VECTOR2_TOP_LEFT);
        rectTransform.SetOffsetMin({0.0f, static_cast<float>(_listPadding.bottom)});
        rectTransform.SetOffsetMax({0.0f, static_cast<float>(_listPadding.top)});
        // The horizontal case swaps the axes: the offsets settle the height, and this call then
        // sets position and width from the left edge.
        rectTransform.SetInsetAndSizeFromParentEdge(kiln::RectTransform::Edge::Left,
                                                    offset + static_cast<float>(_listPadding.left), _listElementSize);
    }
}

void ScrollingPooledListBase::DestroyAllActiveElementUIs() {
    // AllocateWindow walks _activeElementUIs by index while it calls the owner, so emptying the
    // vector from such a callback would pull the entries out from under the walk.
    if (_isAllocating) {
        kiln::Debug::LogError(std::string(LOG_TAG) +
                                  "DestroyAllActiveElementUIs: Refused while elements are being allocated; call it after the owner callback",
                              this);
        return;
    }
    // Taken first: the owner's callbacks may refresh the list meanwhile.
    std::vector<ActiveElementUI> active = std::move(_activeElementUIs);
    // A moved-from vector is valid but its contents are unspecified; clearing it guarantees that a
    // refresh from a callback starts with no entries.
    _activeElementUIs.clear();
    for (ActiveElementUI& entry : active)
        if (!entry.IsNull()) ReleaseElementUI(entry);
}

}  // namespace PelkoEngine
