#pragma once

#include "actors/pathnodes/NodeLink.h"
#include "actors/pathnodes/PathNode.h"

#include "engine/core/Behaviour.h"
#include "engine/core/math/Vector3.h"

#include <memory>
#include <vector>

/// A path network: a directed graph of PathNode waypoints that AI actors
/// walk, owned by one scene object and stored with its scene. A node's index
/// in _pathNodes is its id; links name their target by that id. Networks are
/// authored with MakeNode, MakeLink, RemoveNode and SetHeadNode; at run time
/// the records do not change. Main thread only.
///
/// Awake: each node, in list order, gets this group as its group; the last
/// node flagged _isHeadNode sets _headNodeIndex (none flagged: it stays).
///
/// An index outside the list in GetHeadNode, SetHeadNode, MakeLink or
/// RemoveNode, and an empty entry in the list, are caller errors: they
/// assert and the call does nothing (answers nullptr). An empty entry in a
/// file's node list is a read error of that field, reported by the loader
/// with the file and object; no empty entry reaches the list from a file.
///
/// Projects with their own node kind derive from this class and override
/// CreateNodeForProject; nodes read from files are plain PathNodes. Nodes are
/// held by shared pointer so their addresses stay put while the list grows.
class PathNodeGroup : public kiln::Behaviour {
    KILN_COMPONENT(PathNodeGroup, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<PathNodeGroup>& type);

    /// _pathNodes[_headNodeIndex].
    PathNode* GetHeadNode() const;
    /// The node whose world position is nearest `pos` (the first on ties);
    /// nullptr for an empty list.
    PathNode* GetNearestNode(kiln::Vector3 pos) const;
    /// Appends a new node at world position `pos` (stored in this object's
    /// local space) with `forward` as given; the first node of an empty group
    /// is flagged as the head. A loan, valid while the node is in the list.
    PathNode* MakeNode(kiln::Vector3 pos, kiln::Vector3 forward);
    /// Removes node `index`: links of other nodes to it go, links to later
    /// nodes are lowered by one. _nodeIndex values and _headNodeIndex stay.
    void RemoveNode(int index);
    /// Flags node `index` as the only head node; _headNodeIndex follows only
    /// at the group's next creation.
    void SetHeadNode(int index);
    bool HasHeadNode() const;
    /// The link from node `linkFrom` to node `linkTo`: the existing one, else
    /// a new one with the default traverse behaviour. A loan, valid while the
    /// node's links stay.
    NodeLink* MakeLink(int linkFrom, int linkTo);
    /// A new node record; projects override it to make their own kind.
    virtual std::shared_ptr<PathNode> CreateNodeForProject() { return std::make_shared<PathNode>(); }

    /// Node `index`, or nullptr outside the list (no assert).
    PathNode* GetNodeOrNull(int index) const;
    int GetNodeCount() const { return static_cast<int>(_pathNodes.size()); }

    // Stored with the scene.
    std::vector<std::shared_ptr<PathNode>> _pathNodes;
    int _headNodeIndex = 0;

protected:
    void Awake() override;

private:
    bool IsNodeIndex(int index) const;
};
