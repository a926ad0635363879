#pragma once

/// One outgoing link of a path node: the target node, by its index in the
/// owning group's node list, and the behaviour kind that carries an actor
/// along it. A plain record stored with the scene ("NodeLink").
struct NodeLink {
    /// eBehaviourCore VCS_TRAVERS_LINK_DEFAULT.
    static constexpr int DEFAULT_TRAVERSE_LINK_BEHAVIOUR = 9;

    int _linkToNodeId = 0;
    int _traverseLinkBehaviour = DEFAULT_TRAVERSE_LINK_BEHAVIOUR;   // an eBehaviourCore value
};
