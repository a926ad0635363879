/*
 * Stores a path network's nodes and edits the graph they form. Links name their targets by
 * position in _pathNodes, so a change to the list order has to be matched in the links, which
 * RemoveNode does. Nodes enter either from a file, through the codec below and then Awake, or
 * through MakeNode; both ways give the node its group. The head is kept twice, as a flag on a node
 * and as _headNodeIndex, and Awake carries the flag over to the index.
 */
#include "actors/pathnodes/PathNodeGroup.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace kiln {

// Nodes are held by pointer so a project's node kind can stand in the list
// and handed-out nodes keep their address; in files they are plain records.
template <>
struct FieldCodec<std::shared_ptr<PathNode>> {
    static std::string TypeName() { return "PathNode"; }
    static bool Read(const Json& j, std::shared_ptr<PathNode>& out, FieldReadContext& context, std::string& error) {
        if (!j.is_object()) {
            error = "expected a path node, found " + detail::JsonKind(j);
            return false;
        }
        // The record is read into a fresh node and moved to out after success, so a failed read
        // leaves out as it was.
        auto node = std::make_shared<PathNode>();
        if (!FieldCodec<PathNode>::Read(j, *node, context, error)) return false;
        out = std::move(node);
        return true;
    }
    static Json Write(const std::shared_ptr<PathNode>& node, FieldWriteContext& context) {
        return node ? FieldCodec<PathNode>::Write(*node, context) : Json(nullptr);
    }
};

}  // namespace kiln

void PathNodeGroup::Reflect(kiln::TypeBuilder<PathNodeGroup>& type) {
    type.Field("_pathNodes", &PathNodeGroup::_pathNodes).Field("_headNodeIndex", &PathNodeGroup::_headNodeIndex);
}

void PathNodeGroup::Awake() {
    for (std::size_t i = 0; i < _pathNodes.size(); ++i) {
        PathNode* node = _pathNodes[i].get();
        if (!KILN_ASSERT(node, "keep empty entries out of _pathNodes")) continue;
        // A node read from a file has no group until this runs, and without one its links cannot
        // be resolved to nodes.
        node->SetPathNodeGroup(this);
        if (node->_isHeadNode) _headNodeIndex = static_cast<int>(i);
    }
}

bool PathNodeGroup::IsNodeIndex(int index) const { return index >= 0 && index < GetNodeCount(); }

PathNode* PathNodeGroup::GetNodeOrNull(int index) const {
    return IsNodeIndex(index) ? _pathNodes[static_cast<std::size_t>(index)].get() : nullptr;
}

PathNode* PathNodeGroup::GetHeadNode() const {
    PathNode* head = GetNodeOrNull(_headNodeIndex);
    KILN_ASSERT(head, "GetHeadNode: _headNodeIndex must name a node of _pathNodes");
    return head;
}

PathNode* PathNodeGroup::GetNearestNode(kiln::Vector3 pos) const {
    PathNode* nearest = nullptr;
    float nearestSqrDist = 0.0f;
    for (const std::shared_ptr<PathNode>& node : _pathNodes) {
        if (!node) continue;
        const float sqrDist = node->GetSqrDist(pos);
        // The first node is taken whatever its distance, so the starting 0 is never compared. The
        // strict < keeps the earlier node on a tie.
        if (!nearest || sqrDist < nearestSqrDist) {
            nearest = node.get();
            nearestSqrDist = sqrDist;
        }
    }
    return nearest;
}

PathNode* PathNodeGroup::MakeNode(kiln::Vector3 pos, kiln::Vector3 forward) {
    std::shared_ptr<PathNode> node = CreateNodeForProject();
    if (!KILN_ASSERT(node, "CreateNodeForProject must return a node")) return nullptr;
    node->_position = transform().InverseTransformPoint(pos);
    node->_forward = forward;
    node->SetPathNodeGroup(this);
    // Taken before the push_back, so the count is the slot the node is about to fill: with three
    // nodes present it gets 3.
    node->_nodeIndex = GetNodeCount();
    if (_pathNodes.empty()) node->_isHeadNode = true;
    _pathNodes.push_back(std::move(node));
    return _pathNodes.back().get();
}

void PathNodeGroup::RemoveNode(int index) {
    if (!KILN_ASSERT(IsNodeIndex(index), "RemoveNode: the index must name a node of _pathNodes")) return;
    for (int i = 0; i < GetNodeCount(); ++i) {
        PathNode* node = _pathNodes[static_cast<std::size_t>(i)].get();
        if (i == index || !node) continue;
        std::vector<NodeLink>& links = node->_nodeLinkData;
        // Links to the removed node must go before the others are lowered; otherwise a link to
        // index + 1 would become index and be erased too. Removing node 2 erases links to 2, turns
        // a link to 4 into 3 and leaves a link to 1 alone.
        links.erase(std::remove_if(links.begin(), links.end(),
                                   [index](const NodeLink& link) { return link._linkToNodeId == index; }),
                    links.end());
        for (NodeLink& link : links)
            if (link._linkToNodeId > index) --link._linkToNodeId;
    }
    _pathNodes.erase(_pathNodes.begin() + index);
}

void PathNodeGroup::SetHeadNode(int index) {
    if (!KILN_ASSERT(IsNodeIndex(index), "SetHeadNode: the index must name a node of _pathNodes")) return;
    for (const std::shared_ptr<PathNode>& node : _pathNodes)
        if (node) node->_isHeadNode = false;
    _pathNodes[static_cast<std::size_t>(index)]->_isHeadNode = true;
}

// Looks at the flags, whereas GetHeadNode goes by _headNodeIndex.
bool PathNodeGroup::HasHeadNode() const {
    return std::any_of(_pathNodes.begin(), _pathNodes.end(),
                       [](const std::shared_ptr<PathNode>& node) { return node && node->_isHeadNode; });
}

NodeLink* PathNodeGroup::MakeLink(int linkFrom, int linkTo) {
    PathNode* from = GetNodeOrNull(linkFrom);
    if (!KILN_ASSERT(from && IsNodeIndex(linkTo), "MakeLink: both indices must name nodes of _pathNodes")) return nullptr;
    for (NodeLink& link : from->_nodeLinkData)
        if (link._linkToNodeId == linkTo) return &link;
    // The push_back may move the node's links in memory, so link pointers handed out earlier for
    // this node must not be used after a new link is made.
    from->_nodeLinkData.push_back(NodeLink{linkTo, NodeLink::DEFAULT_TRAVERSE_LINK_BEHAVIOUR});
    return &from->_nodeLinkData.back();
}
