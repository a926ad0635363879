/*
 * Sets a pooled perception entry to its blank state and ranks entries against each other. The
 * constructor stores the two ids and leaves the rest to Reset, which does not touch them, so an
 * entry keeps its identity through reuse. CompareTo falls back on that id when the other fields
 * tie.
 */
#include "actors/perception/Knowledge.h"

#include "engine/runtime/Debug.h"

namespace KnowledgeSystem {

Knowledge::Knowledge(std::int32_t idKnowledge, std::int32_t idActorOwner)
    : _idKnowledge(idKnowledge), _idActorOwner(idActorOwner) {
    Reset();
}

void Knowledge::Reset() {
    _idActorTarget = -1;
    _projectData = 0;
    _hasUpdated = false;
    _isDummyTarget = false;
    _isPlayer = false;
    _age = 0.0f;
    _threatValue = 0.0f;
    _distanceSqrd = std::numeric_limits<float>::infinity();
    _lifeTime = -1.0f;
    _senseType = SENSE::INVALID;
    _position = kiln::Vector3::zero();
    _direction = kiln::Vector3::zero();
    _targetActor = kiln::Ref<PelkoActor::ActorLogicBase>();
}

int Knowledge::CompareTo(const Knowledge* other) const {
    if (!other) {
        kiln::Debug::LogError(
            "Knowledge::CompareTo - other is not knowledge, result will be inaccurate. other type:null");
        return -1;
    }
    if (Equals(other)) return 0;
    // A field decides only when it differs: threat 12 against 9 answers -1 whatever the senses,
    // while at equal threat VISION (1) goes before HEARING (2).
    if (_threatValue != other->_threatValue) return _threatValue > other->_threatValue ? -1 : 1;
    if (_senseType != other->_senseType) return _senseType < other->_senseType ? -1 : 1;
    if (_distanceSqrd != other->_distanceSqrd) return _distanceSqrd < other->_distanceSqrd ? -1 : 1;
    return _idKnowledge < other->_idKnowledge ? -1 : 1;
}

}  // namespace KnowledgeSystem
