/*
 * Answers both dummy target lookups with false, whatever id is asked about.
 */
#include "actors/components/ActorDummyTarget.h"

namespace PelkoActor {

bool ActorDummyTarget::FindActorDummyTarget(std::int32_t, ActorDummyTarget*&) { return false; }

bool ActorDummyTarget::DoesActorIdBelongToDummyTarget(std::int32_t) { return false; }

}  // namespace PelkoActor
