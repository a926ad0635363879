#pragma once

#include "engine/runtime/Debug.h"

#include "foundation/pools/ObjectPool.h"

#include <concepts>
#include <utility>

namespace PelkoEngine {

/// An item of an ObjectPoolFF: it carries the one list node that holds it in
/// the pool, made once with the item. T is the handle the pool hands out (for
/// a class `LogLine` pooled by plain pointer: IObjectPoolFFItem<LogLine*>).
template <PoolItem T>
class IObjectPoolFFItem {
public:
    virtual ~IObjectPoolFFItem() = default;
    virtual ObjectPoolListNode<T>& _pObjectPoolListNode() = 0;
};

/// The handles an ObjectPoolFF accepts: `item->_pObjectPoolListNode()` gives
/// the item's own node.
template <class T>
concept FFPoolItem = PoolItem<T> && requires(const T& item) {
    { item->_pObjectPoolListNode() } -> std::same_as<ObjectPoolListNode<T>&>;
};

/// An ObjectPool whose items carry their own list node, so freeing finds the
/// node without a search (constant time). The pool fills each item's node
/// with the item when it is made.
///
/// Mistakes are reported, never followed: freeing an item that is not active
/// in this pool (freed twice, never allocated, another pool's) logs an
/// assertion and changes nothing; so does a creation function that hands out
/// nothing or an item that already sits in a pool, which is then left out.
///
/// The pool does not own the nodes, but a node holds its item's handle: when
/// a node leaves the pool (shrinking, the pool's end) the pool lets go of the
/// handle, so an item that holds a shared pointer to itself is freed then.
template <FFPoolItem T>
class ObjectPoolFF final : public ObjectPool<T> {
public:
    using Node = typename ObjectPool<T>::Node;

    ObjectPoolFF(int size, typename ObjectPool<T>::DInternalAlloc internalAllocFn,
                 typename ObjectPool<T>::DInternalFree internalFreeFn)
        : ObjectPool<T>(std::move(internalAllocFn), std::move(internalFreeFn)) {
        // Filled here, not in the base constructor, so InitListNode is ours.
        this->Size(size);
    }

protected:
    Node* InitListNode(const T& obj) override {
        Node* node = NodeOf(obj);
        if (!KILN_ASSERT(node != nullptr, "[ObjectPoolFF] InitListNode: the creation function must hand out an item; the pool holds one item less"))
            return nullptr;
        if (!KILN_ASSERT(node->list() == nullptr, "[ObjectPoolFF] InitListNode: an item can sit in one pool only; it is left out"))
            return nullptr;
        ObjectPool<T>::SetNodeValue(*node, obj);
        return node;
    }

    Node* GetActiveListNode(const T& obj) override { return NodeOf(obj); }

private:
    // The item's own node; nullptr for nothing (or an engine object that is gone).
    static Node* NodeOf(const T& obj) {
        if constexpr (detail::IsKilnRef<T>::value) {
            auto* item = obj.Get();
            return item ? &item->_pObjectPoolListNode() : nullptr;
        } else {
            return detail::IsNoPoolItem(obj) ? nullptr : &obj->_pObjectPoolListNode();
        }
    }
};

}  // namespace PelkoEngine
