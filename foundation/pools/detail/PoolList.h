#pragma once

#include <cstddef>
#include <iterator>

namespace PelkoEngine::detail {

class PoolList;

/// The link part of a pool list node; ObjectPoolListNode<T> adds the value.
/// A node is in at most one list at a time. Destroying a node that is still
/// linked unlinks it first, so a list never points at a dead node.
class PoolNode {
public:
    PoolNode() = default;
    PoolNode(const PoolNode&) = delete;
    PoolNode& operator=(const PoolNode&) = delete;
    virtual ~PoolNode();

    PoolNode* nextNode() const { return _next; }
    PoolNode* previousNode() const { return _prev; }
    /// The list holding this node, or nullptr.
    const PoolList* list() const { return _list; }

private:
    friend class PoolList;
    PoolNode* _prev = nullptr;
    PoolNode* _next = nullptr;
    PoolList* _list = nullptr;
};

/// An intrusive doubly linked list of nodes it does not own. Moving a node
/// between lists relinks it and allocates nothing. Every operation checks that
/// the node is where the caller says it is and refuses (false) otherwise, so a
/// wrong call never corrupts a list.
class PoolList {
public:
    PoolList() = default;
    PoolList(const PoolList&) = delete;
    PoolList& operator=(const PoolList&) = delete;
    /// Unlinks every node (the nodes themselves live on).
    ~PoolList();

    PoolNode* firstNode() const { return _first; }
    PoolNode* lastNode() const { return _last; }
    int count() const { return _count; }
    bool empty() const { return _count == 0; }
    bool Contains(const PoolNode& node) const { return node._list == this; }

    /// Appends a node that is in no list; false when it is in one.
    bool PushBack(PoolNode& node);
    /// Unlinks a node of this list; false when it is not in this list.
    bool Remove(PoolNode& node);
    /// Moves a node of this list to the back of `to`; false when it is not in
    /// this list.
    bool MoveToBack(PoolNode& node, PoolList& to);

private:
    PoolNode* _first = nullptr;
    PoolNode* _last = nullptr;
    int _count = 0;
};

/// Walks a list of `Node`s (PoolNode subclasses with a Value()), taking the
/// next node before handing out the current value, so the caller may unlink
/// the item it was just given (unlinking other items of the walk is not
/// supported).
template <class Node, class ValueT>
class PoolListIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = ValueT;
    using difference_type = std::ptrdiff_t;
    using pointer = const ValueT*;
    using reference = ValueT;

    PoolListIterator() = default;
    explicit PoolListIterator(const PoolNode* node) : _node(static_cast<const Node*>(node)), _next(After(_node)) {}
    ValueT operator*() const { return _node->Value(); }
    PoolListIterator& operator++() {
        _node = _next;
        _next = After(_node);
        return *this;
    }
    PoolListIterator operator++(int) {
        PoolListIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const PoolListIterator& other) const { return _node == other._node; }

private:
    static const Node* After(const Node* node) { return node ? static_cast<const Node*>(node->nextNode()) : nullptr; }

    const Node* _node = nullptr;
    const Node* _next = nullptr;
};

}  // namespace PelkoEngine::detail
