#pragma once

#include "actors/pathnodes/NodeLink.h"

#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

#include <vector>

class PathNodeGroup;

/// A waypoint of a path network: where it is, how long an actor stands
/// there, the behaviour run there and the outgoing links. Owned by its
/// PathNodeGroup, whose list index is the node's id; stored with the scene as
/// the record "PathNode" (every field but _group). Node pointers handed out by
/// the network stay valid while the node is in its group's list. Main thread
/// only.
///
/// Random picks (GetRandomNextNode, GetRandomNextNodeWithLink) draw from
/// kiln::Random:
///   1. no links: none;
///   2. r = a uniformly random link index, 0 to count - 1;
///   3. when previousNode is given, allowBacklinks is false and link r leads
///      to previousNode: with one link, none; otherwise r steps on through the
///      links (after the last comes link 0), at most count times, and the first
///      link whose target exists answers (it is not compared with previousNode
///      again, so with no other way out the walk goes back);
///   4. otherwise the target of link r (none when its id is out of range).
class PathNode {
public:
    /// eBehaviourCore VCS_AT_NODE_DEFAULT.
    static constexpr int DEFAULT_AT_NODE_BEHAVIOUR = 8;

    PathNode() = default;
    PathNode(const PathNode&) = default;
    PathNode& operator=(const PathNode&) = default;
    PathNode(PathNode&&) = default;
    PathNode& operator=(PathNode&&) = default;
    virtual ~PathNode() = default;

    /// _stopTimeMax is not 0.
    bool _pShouldStopAtNode() const { return _stopTimeMax != 0.0f; }
    /// _position as a point of the group's transform; _position itself
    /// without a group.
    kiln::Vector3 _pWorldPos() const;
    kiln::Vector3 _pWorldForward() const { return _forward; }
    void SetPathNodeGroup(PathNodeGroup* group);
    /// The owning group; nullptr before the group set it. A loan.
    PathNodeGroup* GetPathNodeGroup() const;

    int GetLinkCount() const { return static_cast<int>(_nodeLinkData.size()); }
    /// Target of link `index`; nullptr for an index outside the links, a
    /// target id outside the group's list, or a node without group.
    PathNode* GetLinkNode(int index) const;
    /// Target of link 0; nullptr without links.
    PathNode* GetNextNode() const { return GetLinkNode(0); }
    PathNode* GetRandomNextNode() const { return GetRandomNextNode(true, nullptr); }
    PathNode* GetRandomNextNode(bool allowBacklinks, const PathNode* previousNode) const;
    /// The same pick; `outLink` is the link used, nullptr when no node is
    /// answered. The link is a loan, valid while this node's links stay.
    PathNode* GetRandomNextNodeWithLink(bool allowBacklinks, const PathNode* previousNode, NodeLink*& outLink);
    /// The neighbour whose direction from here makes the smallest angle with
    /// `direction` (the first on ties), skipping previousNode unless
    /// allowBacklinks; nullptr (and `outLink` nullptr) when there is none.
    PathNode* GetNodeAndLinkNearestToDirection(bool allowBacklinks, const PathNode* previousNode,
                                               kiln::Vector3 direction, NodeLink*& outLink);
    /// Squared distance, metres squared, from _pWorldPos() to `pos`.
    float GetSqrDist(kiln::Vector3 pos) const;

    // Stored with the scene.
    bool _isHeadNode = false;                   // a walk enters the network here
    bool _foldOut = false;                      // authoring display state only
    int _atNodeBehaviour = DEFAULT_AT_NODE_BEHAVIOUR;   // an eBehaviourCore value
    int _nodeIndex = 0;                         // list index when made; never renumbered
    std::vector<int> _nodeLinks;                // authoring data
    float _stopTimeMin = 0.0f;                  // seconds
    float _stopTimeMax = 0.0f;                  // seconds; 0: no stop wanted
    kiln::Vector3 _position;                    // in the group's local space
    kiln::Vector3 _forward;                     // world space, as stored
    std::vector<NodeLink> _nodeLinkData;        // outgoing links in the order made

private:
    /// Index of the link that PickRandomLink chose, or -1.
    int PickRandomLink(bool allowBacklinks, const PathNode* previousNode) const;
    PathNode* TargetOf(const NodeLink& link) const;

    kiln::Ref<PathNodeGroup> _group;            // not owned; set by the group
};
