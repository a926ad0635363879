#pragma once

#include "actors/pathnodes/NodeLink.h"
#include "actors/pathnodes/PathNode.h"

/// A brain's walk over a path-node network, shared by reference with the
/// path-network behaviours. Nodes and links are loans from the network's
/// group: valid while that group lives (its records do not change at run
/// time). Constructed and reset to all false / none.
class VcsInfo final {
public:
    VcsInfo() { Reset(); }

    void Reset() {
        _isOnVcs = false;
        _nodeLinkCurrent = nullptr;
        _pathNodeDummy = nullptr;
        _pathNodeCurrent = nullptr;
        _pathNodePrevious = nullptr;
    }

    bool _isOnVcs = false;                 // set by nothing in this system
    NodeLink* _nodeLinkCurrent = nullptr;  // link being walked
    PathNode* _pathNodeDummy = nullptr;    // scratch slot for the behaviours
    PathNode* _pathNodeCurrent = nullptr;
    PathNode* _pathNodePrevious = nullptr;
};
