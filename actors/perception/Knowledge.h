#pragma once

#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace PelkoActor {
class ActorLogicBase;
}

namespace KnowledgeSystem {

/// How a perception memory sensed an actor.
enum class SENSE : std::int32_t {
    TOUCH = 0,
    VISION = 1,
    HEARING = 2,
    INVALID = 3,
};

/// One sensed actor in a perception memory: a pooled record that the memory
/// owns and moves between its free and active lists. Positions are world
/// space, distances world units (squared where named so), times seconds.
///
/// Order (CompareTo and the relational operators): the same entry compares
/// equal; otherwise the higher threat first, then the lower sense (TOUCH
/// first), then the nearer, then the lower entry id, so two distinct
/// entries never tie and a sort is the same on every run.
class Knowledge {
public:
    /// Keeps both ids and resets every other field.
    Knowledge(std::int32_t idKnowledge, std::int32_t idActorOwner);

    /// Free state: no target, no flags, age and threat 0, distance +infinity,
    /// remembered forever, sense INVALID, zero vectors. The two ids stay.
    void Reset();

    /// The same entry (same id); never equal to none.
    bool Equals(const Knowledge* other) const { return other && other->_idKnowledge == _idKnowledge; }
    /// Two absent entries are equal; an absent one equals no entry.
    static bool Equals(const Knowledge* a, const Knowledge* b) { return a ? a->Equals(b) : b == nullptr; }
    std::size_t GetHashCode() const { return static_cast<std::size_t>(_idKnowledge); }

    /// Negative when this entry sorts before `other`, 0 for the same entry,
    /// positive after it. An absent `other` logs an error and answers -1.
    int CompareTo(const Knowledge* other) const;

    friend bool operator==(const Knowledge& a, const Knowledge& b) { return a._idKnowledge == b._idKnowledge; }
    friend bool operator!=(const Knowledge& a, const Knowledge& b) { return !(a == b); }
    friend bool operator<(const Knowledge& a, const Knowledge& b) { return a.CompareTo(&b) < 0; }
    friend bool operator>(const Knowledge& a, const Knowledge& b) { return a.CompareTo(&b) > 0; }
    friend bool operator<=(const Knowledge& a, const Knowledge& b) { return a.CompareTo(&b) <= 0; }
    friend bool operator>=(const Knowledge& a, const Knowledge& b) { return a.CompareTo(&b) >= 0; }

    std::int32_t _idKnowledge = -1;
    std::int32_t _idActorOwner = -1;
    std::int32_t _idActorTarget = -1;     // -1 while the entry is free
    std::int32_t _projectData = 0;        // the project's own use
    /// The sensed actor's logic component, kept with the id when the entry
    /// is filled so that the per-frame pass needs no registry lookup (an
    /// actor leaves the registry only as its object goes). None when free.
    /// Placed next to the fields the per-frame pass reads and writes (flags,
    /// age, life time), so that the pass touches one cache line per entry.
    kiln::Ref<PelkoActor::ActorLogicBase> _targetActor;
    bool _hasUpdated = false;             // set on every update pass over the entry
    bool _isDummyTarget = false;
    bool _isPlayer = false;
    float _age = 0.0f;                    // seconds since last sensed
    float _threatValue = 0.0f;            // higher is more threatening
    float _distanceSqrd = std::numeric_limits<float>::infinity();
    float _lifeTime = -1.0f;              // seconds it may live unsensed; -1 forever
    SENSE _senseType = SENSE::INVALID;
    kiln::Vector3 _position;              // the sensed actor's position
    kiln::Vector3 _direction;             // owner to sensed actor, normalised after each refresh
};

}  // namespace KnowledgeSystem
