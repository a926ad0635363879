#pragma once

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

}  // namespace PelkoEngine::detail
