/*
 * Links and unlinks nodes by rewriting neighbour pointers and the end pointers of the list. The
 * `_list` field of a node records its owner: the methods check it before touching a link, and the
 * node's destructor uses it to unlink itself.
 */
#include "foundation/pools/detail/PoolList.h"

namespace PelkoEngine::detail {

PoolNode::~PoolNode() {
    if (_list) _list->Remove(*this);
}

PoolList::~PoolList() {
    while (_first) Remove(*_first);
}

bool PoolList::PushBack(PoolNode& node) {
    if (node._list) return false;
    node._list = this;
    node._prev = _last;
    node._next = nullptr;
    if (_last) _last->_next = &node;
    else _first = &node;
    _last = &node;
    ++_count;
    return true;
}

bool PoolList::Remove(PoolNode& node) {
    if (node._list != this) return false;
    if (node._prev) node._prev->_next = node._next;
    else _first = node._next;
    if (node._next) node._next->_prev = node._prev;
    else _last = node._prev;
    node._prev = node._next = nullptr;
    node._list = nullptr;
    --_count;
    return true;
}

bool PoolList::MoveToBack(PoolNode& node, PoolList& to) {
    if (!Remove(node)) return false;
    // Remove has just cleared `_list`, so this append is accepted, even when `to` is this same
    // list.
    to.PushBack(node);
    return true;
}

}  // namespace PelkoEngine::detail
