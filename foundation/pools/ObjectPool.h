#pragma once

#include "engine/core/Ref.h"
#include "engine/runtime/Debug.h"

#include "foundation/pools/detail/PoolList.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace PelkoEngine {

namespace detail {
template <class T> struct IsKilnRef : std::false_type {};
template <class U> struct IsKilnRef<kiln::Ref<U>> : std::true_type {};

// "Nothing" and "the same object" for the handles a pool holds: a Ref is
// nothing only when never set (a destroyed object is still an item of the
// pool) and compares by identity; other handles by their own bool and ==.
template <class T> bool IsNoPoolItem(const T& item) {
    if constexpr (IsKilnRef<T>::value) return !item.IsSet();
    else return !static_cast<bool>(item);
}
template <class T> bool IsSamePoolItem(const T& a, const T& b) {
    if constexpr (IsKilnRef<T>::value) return a.IsSame(b);
    else return a == b;
}
}  // namespace detail

/// What a pool holds: a nullable handle to an object (a kiln::Ref for engine
/// objects, a smart or plain pointer for plain objects). A default-made T is
/// "nothing".
template <class T>
concept PoolItem = std::default_initializable<T> && std::copyable<T> &&
                   (detail::IsKilnRef<T>::value || (std::constructible_from<bool, T> && std::equality_comparable<T>));

template <PoolItem T> class ObjectPool;

/// A node of a pool list, holding one item. The plain pool makes and owns its
/// nodes; an ObjectPoolFF item owns its own node (see ObjectPoolFF.h).
template <PoolItem T>
class ObjectPoolListNode final : public detail::PoolNode {
public:
    ObjectPoolListNode() = default;
    explicit ObjectPoolListNode(T value) : _value(std::move(value)) {}

    const T& Value() const { return _value; }
    ObjectPoolListNode* Next() const { return static_cast<ObjectPoolListNode*>(nextNode()); }
    ObjectPoolListNode* Previous() const { return static_cast<ObjectPoolListNode*>(previousNode()); }

private:
    friend class ObjectPool<T>;
    T _value{};
    bool _ownedByPool = false;
};

/// Read access to one of a pool's lists: first and last node, count, and a
/// walk over the items from front to back.
template <PoolItem T>
class ObjectPoolList final {
public:
    using Node = ObjectPoolListNode<T>;

    explicit ObjectPoolList(const detail::PoolList& list) : _list(&list) {}

    Node* First() const { return static_cast<Node*>(_list->firstNode()); }
    Node* Last() const { return static_cast<Node*>(_list->lastNode()); }
    int Count() const { return _list->count(); }

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        Iterator() = default;
        explicit Iterator(const Node* node) : _node(node) {}
        const T& operator*() const { return _node->Value(); }
        Iterator& operator++() {
            _node = _node->Next();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator& other) const { return _node == other._node; }

    private:
        const Node* _node = nullptr;
    };
    Iterator begin() const { return Iterator(First()); }
    Iterator end() const { return Iterator(nullptr); }

private:
    const detail::PoolList* _list;
};

/// A fixed set of objects made up front through a creation function, handed
/// out with Allocate and taken back with Free; it never grows by itself. Each
/// item sits in one node of one of two lists: free (handed out from the front,
/// returned to the back, so the item freed longest ago goes out first) and
/// active (in allocation order, oldest at the front). Allocating and freeing
/// only relink existing nodes. Owned by its user; main thread only.
///
/// T is a handle (see PoolItem). The pool does not dispose of its items when
/// it dies: only shrinking calls the disposal function.
template <PoolItem T>
class ObjectPool {
public:
    using DInternalAlloc = std::function<T()>;
    using DInternalFree = std::function<void(T)>;
    using Node = ObjectPoolListNode<T>;
    using List = ObjectPoolList<T>;

    /// Makes `size` items through `internalAllocFn` into the free list. A
    /// missing creation function makes empty items (Allocate then hands out
    /// nothing while still moving an entry to the active list); a missing
    /// disposal function does nothing.
    ObjectPool(int size, DInternalAlloc internalAllocFn, DInternalFree internalFreeFn)
        : ObjectPool(std::move(internalAllocFn), std::move(internalFreeFn)) {
        Size(size);
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    virtual ~ObjectPool() {
        ReleaseForeignNodes(_freeList);
        ReleaseForeignNodes(_activeList);
    }

    /// The front of the free list moved to the back of the active list; nothing
    /// when no item is free.
    T Allocate() {
        Node* node = static_cast<Node*>(_freeList.firstNode());
        if (!node) return T{};
        _freeList.MoveToBack(*node, _activeList);
        return node->_value;
    }

    /// Takes one active item back (to the back of the free list). Nothing:
    /// ignored. An item that is not active here: ignored by the plain pool; an
    /// ObjectPoolFF reports it with an assertion and changes nothing.
    void Free(const T& obj) {
        if (detail::IsNoPoolItem(obj)) return;
        Node* node = GetActiveListNode(obj);
        if (!node) return;
        const bool moved = _activeList.MoveToBack(*node, _freeList);
        KILN_ASSERT(moved, "[ObjectPool] Free: the item is not allocated from this pool (freed twice?); nothing changed");
    }

    /// Takes back up to `count` items, the longest allocated first.
    void FreeOldest(int count = 1) {
        while (!_activeList.empty() && count > 0) {
            _activeList.MoveToBack(*_activeList.firstNode(), _freeList);
            --count;
        }
    }

    /// Takes back every active item the predicate accepts, walking from the
    /// oldest; an empty predicate does nothing.
    void FreeSome(const std::function<bool(const T&)>& predicate) {
        if (!predicate) return;
        for (Node* node = First(_activeList); node;) {
            Node* next = node->Next();
            if (predicate(node->_value)) _activeList.MoveToBack(*node, _freeList);
            node = next;
        }
    }

    /// Takes back every active item, oldest first, behind the free ones.
    void FreeAll() {
        while (!_activeList.empty()) _activeList.MoveToBack(*_activeList.firstNode(), _freeList);
    }

    int Size() const { return _freeList.count() + _activeList.count(); }
    /// Larger: new items are made one at a time and appended to the free list.
    /// Smaller: items are disposed of from the back of the free list, then
    /// from the back of the active list (the newest allocations). Below 0:
    /// empty.
    void Size(int newSize) {
        for (int made = Size(); made < newSize; ++made) {
            T object = _internalAlloc();
            if (Node* node = InitListNode(object)) _freeList.PushBack(*node);
        }
        for (int excess = Size() - (newSize < 0 ? 0 : newSize); excess > 0; --excess) {
            detail::PoolList& from = _freeList.empty() ? _activeList : _freeList;
            Dispose(*static_cast<Node*>(from.lastNode()));
        }
    }
    int FreeCount() const { return _freeList.count(); }
    int ActiveCount() const { return _activeList.count(); }

    /// The active list itself, oldest allocation at the front.
    List ActiveList() const { return List(_activeList); }

    /// A walk over the active items, oldest first. Each step reads the next
    /// node before handing out the current item, so the caller may free the
    /// item it was just given (freeing other items of the walk is not
    /// supported). Each begin() starts again at the front.
    class ActiveObjectsRange {
    public:
        using Iterator = detail::PoolListIterator<Node, T>;
        explicit ActiveObjectsRange(const detail::PoolList& list) : _list(&list) {}
        Iterator begin() const { return Iterator(_list->firstNode()); }
        Iterator end() const { return Iterator(nullptr); }

    private:
        const detail::PoolList* _list;
    };
    ActiveObjectsRange ActiveObjects() const { return ActiveObjectsRange(_activeList); }

protected:
    /// For subclasses whose node functions must be in place before the first
    /// items are made: stores the functions only; the subclass then sets Size.
    ObjectPool(DInternalAlloc internalAllocFn, DInternalFree internalFreeFn)
        : _internalAlloc(internalAllocFn ? std::move(internalAllocFn) : DInternalAlloc([] { return T{}; })),
          _internalFree(internalFreeFn ? std::move(internalFreeFn) : DInternalFree([](T) {})) {}

    /// The node that will hold a newly made item; nullptr leaves the item out
    /// of the pool. Base: a new node owned by the pool.
    virtual Node* InitListNode(const T& obj) {
        _ownedNodes.push_back(std::make_unique<Node>(obj));
        _ownedNodes.back()->_ownedByPool = true;
        return _ownedNodes.back().get();
    }
    /// The node of an active item, or nullptr. Base: the first node of the
    /// active list, from the front, holding the same item.
    virtual Node* GetActiveListNode(const T& obj) {
        for (Node* node = First(_activeList); node; node = node->Next())
            if (detail::IsSamePoolItem(node->_value, obj)) return node;
        return nullptr;
    }

    /// For subclasses: fills a node they do not own with its item.
    static void SetNodeValue(Node& node, T value) { node._value = std::move(value); }

private:
    static Node* First(const detail::PoolList& list) { return static_cast<Node*>(list.firstNode()); }

    void Dispose(Node& node) {
        _internalFree(node._value);
        (_freeList.Contains(node) ? _freeList : _activeList).Remove(node);
        if (node._ownedByPool) {
            // Newest nodes sit at the back, and shrinking takes the newest first.
            for (auto it = _ownedNodes.end(); it != _ownedNodes.begin();) {
                if ((--it)->get() != &node) continue;
                _ownedNodes.erase(it);
                return;
            }
            return;
        }
        // A node owned by its item may hold the item itself: let go of it last.
        [[maybe_unused]] T released = std::exchange(node._value, T{});
    }

    // Nodes owned by their items hold the items; a dying pool lets go of them.
    static void ReleaseForeignNodes(detail::PoolList& list) {
        for (Node* node = First(list); node;) {
            Node* next = node->Next();
            if (!node->_ownedByPool) {
                list.Remove(*node);
                [[maybe_unused]] T released = std::exchange(node->_value, T{});
            }
            node = next;
        }
    }

    DInternalAlloc _internalAlloc;
    DInternalFree _internalFree;
    // Declared before the lists: the lists unlink their nodes before these die.
    std::vector<std::unique_ptr<Node>> _ownedNodes;
    detail::PoolList _freeList;
    detail::PoolList _activeList;
};

}  // namespace PelkoEngine
