/*
 * Ties path-walking behaviours to the brain's walk record, with lookups that answer nullptr when
 * there is none.
 */
#include "actors/behaviours/VCSBehaveBase.h"

#include "actors/brain/BrainActorBase.h"
#include "actors/brain/VcsInfo.h"

bool VCSBehaveBase::_pShouldUpdate() const {
    return BehaveBase::_pShouldUpdate() && _vcsInfo && _vcsInfo->_pathNodeCurrent;
}

void VCSBehaveBase::Finish() {
    // The walk is ended first because the base Finish clears the owner brain.
    if (BrainActorBase* brain = _pOwnerBrain().Get()) brain->VogonConstructorScriptExit();
    BehaveBase::Finish();
}

PathNode* VCSBehaveBase::_pPathNode() const { return _vcsInfo ? _vcsInfo->_pathNodeCurrent : nullptr; }

NodeLink* VCSBehaveBase::_pPathNodeLink() const { return _vcsInfo ? _vcsInfo->_nodeLinkCurrent : nullptr; }
