/*
 * Answers where a path node lies in the world and which node an actor may go to next. Links hold
 * only indices, which TargetOf resolves through the owning group, so SetPathNodeGroup must have
 * run before a link leads anywhere. The next node is chosen either at random, through
 * PickRandomLink, or by the direction that fits best.
 */
#include "actors/pathnodes/PathNode.h"

#include "actors/pathnodes/PathNodeGroup.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Random.h"

#include <limits>

namespace {

// The group reference is not among the stored fields, so a loaded node needs SetPathNodeGroup
// again.
const bool kRegistered = kiln::RegisterRecord<PathNode>("PathNode", [](auto& record) {
    record.Field("_isHeadNode", &PathNode::_isHeadNode)
        .Field("_foldOut", &PathNode::_foldOut)
        .Field("_atNodeBehaviour", &PathNode::_atNodeBehaviour)
        .Field("_nodeIndex", &PathNode::_nodeIndex)
        .Field("_nodeLinks", &PathNode::_nodeLinks)
        .Field("_stopTimeMin", &PathNode::_stopTimeMin)
        .Field("_stopTimeMax", &PathNode::_stopTimeMax)
        .Field("_position", &PathNode::_position)
        .Field("_forward", &PathNode::_forward)
        .Field("_nodeLinkData", &PathNode::_nodeLinkData);
});

}  // namespace

kiln::Vector3 PathNode::_pWorldPos() const {
    const PathNodeGroup* group = _group.Get();
    // _position is local to the group's transform; without a group it is returned unconverted.
    return group ? group->transform().TransformPoint(_position) : _position;
}

void PathNode::SetPathNodeGroup(PathNodeGroup* group) { _group = group; }

PathNodeGroup* PathNode::GetPathNodeGroup() const { return _group.Get(); }

PathNode* PathNode::TargetOf(const NodeLink& link) const {
    const PathNodeGroup* group = _group.Get();
    return group ? group->GetNodeOrNull(link._linkToNodeId) : nullptr;
}

PathNode* PathNode::GetLinkNode(int index) const {
    if (index < 0 || index >= GetLinkCount()) return nullptr;
    return TargetOf(_nodeLinkData[static_cast<std::size_t>(index)]);
}

// Returns an index into the links, or -1 for no pick, which both callers turn into nullptr.
int PathNode::PickRandomLink(bool allowBacklinks, const PathNode* previousNode) const {
    const int count = GetLinkCount();
    if (count == 0) return -1;
    // Every link may be the first pick, the last one included.
    int r = kiln::Random::Range(0, count);
    if (!previousNode || allowBacklinks || GetLinkNode(r) != previousNode) return GetLinkNode(r) ? r : -1;
    if (count < 2) return -1;
    for (int step = 0; step < count; ++step) {
        r = (r + 1) % count;
        if (GetLinkNode(r)) return r;
    }
    return -1;
}

PathNode* PathNode::GetRandomNextNode(bool allowBacklinks, const PathNode* previousNode) const {
    const int picked = PickRandomLink(allowBacklinks, previousNode);
    return picked < 0 ? nullptr : GetLinkNode(picked);
}

PathNode* PathNode::GetRandomNextNodeWithLink(bool allowBacklinks, const PathNode* previousNode, NodeLink*& outLink) {
    const int picked = PickRandomLink(allowBacklinks, previousNode);
    // Points into _nodeLinkData itself, so the caller can edit the link, but adding or removing
    // links may leave the pointer dangling.
    outLink = picked < 0 ? nullptr : &_nodeLinkData[static_cast<std::size_t>(picked)];
    return picked < 0 ? nullptr : GetLinkNode(picked);
}

PathNode* PathNode::GetNodeAndLinkNearestToDirection(bool allowBacklinks, const PathNode* previousNode,
                                                     kiln::Vector3 direction, NodeLink*& outLink) {
    // Cleared first, so that outLink and the result are both null when no link qualifies.
    outLink = nullptr;
    PathNode* best = nullptr;
    float bestAngle = std::numeric_limits<float>::infinity();
    const kiln::Vector3 here = _pWorldPos();
    for (NodeLink& link : _nodeLinkData) {
        PathNode* target = TargetOf(link);
        if (!target) continue;
        // Skipped before the angles are compared, so a node whose only link leads back yields
        // nullptr.
        if (previousNode && !allowBacklinks && target == previousNode) continue;
        const float angle = kiln::Vector3::Angle(direction, (target->_pWorldPos() - here).normalized());
        // Of targets at 30 and 10 degrees from the direction the second wins; on a tie the earlier
        // link stays.
        if (angle < bestAngle) {
            bestAngle = angle;
            best = target;
            outLink = &link;
        }
    }
    return best;
}

// Squared, so compare it with a squared range: 9 for a distance of 3.
float PathNode::GetSqrDist(kiln::Vector3 pos) const { return (_pWorldPos() - pos).sqrMagnitude(); }
