#pragma once

#include "actors/behaviours/BehaveBase.h"

struct NodeLink;
class PathNode;
class VcsInfo;

/// Base of the behaviours that walk a brain over a path-node network. They
/// share the brain's walk record, handed over when the brain pushes them and
/// dropped at shutdown. They update only while that record names a current
/// node. Finishing ends the walk (the brain's VogonConstructorScriptExit:
/// home = current node, record reset) and then pops the behaviour.
class VCSBehaveBase : public BehaveBase {
public:
    bool _pIsVcsBehaviour() const override { return true; }
    /// The base rule and a walk record with a current node.
    bool _pShouldUpdate() const override;
    /// Drops the walk record.
    void OnShutdown() override { _vcsInfo = nullptr; }
    void Finish() override;

    /// The brain's walk record (a loan owned by the brain); nullptr when none.
    VcsInfo* _pVcsInfo() const { return _vcsInfo; }
    void _pVcsInfo(VcsInfo* vcsInfo) { _vcsInfo = vcsInfo; }
    /// The record's current node, or nullptr.
    PathNode* _pPathNode() const;
    /// The record's current link, or nullptr.
    NodeLink* _pPathNodeLink() const;

protected:
    BehaveBase* _dummyBehaviour = nullptr;   // scratch
    VcsInfo* _vcsInfo = nullptr;             // not owned: the brain's record
};
