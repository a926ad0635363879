/*
 * Keeps the registry through which actors are found by id, and creates and destroys their scene
 * objects. An actor's Awake takes an id and enters its logic component in the map; OnDestroy takes
 * the entry out. Both only mark the id and logic lists as stale, and the next call that asks for a
 * list rebuilds the two from the map. Creation clones a template, requires a logic component on
 * it, hands over the blueprint and activates the clone.
 */
#include "actors/components/ActorDataBase.h"

#include "actors/components/ActorLogicBase.h"
#include "actors/components/ActorMessagesBase.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/EngineContext.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"

namespace PelkoActor {
namespace {

// The map is the source; the two vectors are copies of it, out of date while actorListDirty is
// set. hasIds stays false until the first build.
struct Registry {
    std::int32_t nextIdActor = 0;   // never reset: ids are never reused in a run
    bool actorListDirty = false;
    bool hasIds = false;
    std::vector<std::int32_t> actorsIds;
    std::vector<kiln::Ref<ActorLogicBase>> actorsLogic;   // index for index with actorsIds
    std::map<std::int32_t, kiln::Ref<ActorLogicBase>> actorsDict;
};

Registry& TheRegistry() {
    static kiln::ContextSlot<Registry> registry;
    return registry.Get();
}

/// Step 5 and 6 of the creation: blueprint, then activation.
ActorLogicBase* FinishCreation(kiln::GameObject& clone, ActorLogicBase& logic, const DataBlueprints::DataBlueprint* bp) {
    // Activation runs component hooks that may destroy the actor, so the answer is read back
    // through the Ref and is nullptr instead of a dangling pointer.
    const kiln::Ref<ActorLogicBase> logicRef(&logic);
    if (bp) logic._pDataBlueprint(bp);
    clone.SetActive(true);
    return logicRef.Get();
}

}  // namespace

void ActorDataBase::Reflect(kiln::TypeBuilder<ActorDataBase>& type) {
    type.Field("_healthMaxBase", &ActorDataBase::_healthMaxBase, kiln::FieldFlags::BlueprintSettable);
    type.Field("_moveSystType", &ActorDataBase::_moveSystType, kiln::FieldFlags::BlueprintSettable);
}

ActorDataBase::ActorDataBase() { _idActor = -1; }

namespace {

// Walks the map in key order, which gives ascending ids and keeps both vectors index for index.
// The vectors are refilled in place, so a reference a caller still holds changes under it here.
Registry& RegistryWithLists() {
    Registry& r = TheRegistry();
    if (r.actorListDirty || !r.hasIds) {
        r.actorListDirty = false;
        r.hasIds = true;
        r.actorsIds.clear();
        r.actorsLogic.clear();
        for (const auto& [id, logic] : r.actorsDict) {
            r.actorsIds.push_back(id);
            r.actorsLogic.push_back(logic);
        }
    }
    return r;
}

}  // namespace

const std::vector<std::int32_t>& ActorDataBase::_pActorIds() { return RegistryWithLists().actorsIds; }

const std::vector<kiln::Ref<ActorLogicBase>>& ActorDataBase::_pActorLogics() { return RegistryWithLists().actorsLogic; }

const std::map<std::int32_t, kiln::Ref<ActorLogicBase>>& ActorDataBase::_pActorDict() { return TheRegistry().actorsDict; }

ActorLogicBase* ActorDataBase::CreateActor(std::string_view prefabName, kiln::Vector3 position,
                                           const DataBlueprints::DataBlueprint* bp) {
    return CreateActor(prefabName, position, kiln::Quaternion::identity(), bp);
}

ActorLogicBase* ActorDataBase::CreateActor(std::string_view prefabName, kiln::Vector3 position, kiln::Quaternion rotation,
                                           const DataBlueprints::DataBlueprint* bp) {
    if (prefabName.empty()) return nullptr;
    const kiln::Prefab* prefab = kiln::Resources::Load<kiln::Prefab>(prefabName);
    if (!prefab) return nullptr;
    kiln::GameObject* clone = kiln::Instantiate(*prefab);
    if (!clone) return nullptr;
    ActorLogicBase* logic = clone->GetComponent<ActorLogicBase>();
    if (!logic) {
        kiln::DestroyImmediate(clone);
        return nullptr;
    }
    logic->_pPosition(position);
    // Roll about the z axis leaves (0, 0, 1) as it is, so it cannot show in the forward vector.
    logic->_pForward(rotation * kiln::Vector3(0.0f, 0.0f, 1.0f));
    return FinishCreation(*clone, *logic, bp);
}

ActorLogicBase* ActorDataBase::CreateActor(const kiln::GameObject* actorTemplate, kiln::Vector3 position,
                                           kiln::Quaternion rotation, const DataBlueprints::DataBlueprint* bp) {
    if (!actorTemplate) return nullptr;
    kiln::GameObject* clone = kiln::Instantiate(*actorTemplate, position, rotation);
    if (!clone) return nullptr;
    ActorLogicBase* logic = clone->GetComponent<ActorLogicBase>();
    if (!logic) {
        kiln::DestroyImmediate(clone);
        return nullptr;
    }
    return FinishCreation(*clone, *logic, bp);
}

void ActorDataBase::DestroyActor(std::int32_t idActor) {
    ActorLogicBase* dummyActor = nullptr;
    if (FindActor(idActor, dummyActor)) kiln::Destroy(&dummyActor->gameObject());
}

bool ActorDataBase::FindActor(std::int32_t idActor, ActorLogicBase*& outFoundActor) {
    outFoundActor = nullptr;
    const Registry& r = TheRegistry();
    const auto found = r.actorsDict.find(idActor);
    if (found == r.actorsDict.end()) return false;
    outFoundActor = found->second.Get();
    // An entry without a live logic component finds nothing (no dangling answer).
    return outFoundActor != nullptr;
}

// Asks only for the map entry: an id whose logic component is missing or gone still exists here,
// while FindActor answers false.
bool ActorDataBase::ActorExists(std::int32_t idActor) {
    const Registry& r = TheRegistry();
    return !r.actorsDict.empty() && r.actorsDict.count(idActor) > 0;
}

bool ActorDataBase::CheckFlag(eFlagsActorBase flag) const { return (_flags & static_cast<std::int32_t>(flag)) != 0; }

// Toggling by XOR works for one bit at a time: with _flags 1, setting IS_ALIVE gives 1 ^ 2 = 3,
// and setting it again changes nothing because CheckFlag already agrees.
void ActorDataBase::SetFlag(eFlagsActorBase flag, bool set) {
    if (CheckFlag(flag) != set) ToggleFlag(flag);
}

void ActorDataBase::ToggleFlag(eFlagsActorBase flag) { _flags ^= static_cast<std::int32_t>(flag); }

void ActorDataBase::Awake() {
    _healthMaxBase = -1.0f;
    _moveSystType.clear();
    // Must follow the two resets above, or they would wipe the values the blueprint copies in.
    DataBlueprintBehaviour::Awake();
    _actorLogicBase = GetComponent<ActorLogicBase>();
    _actorMsgBase = GetComponent<ActorMessagesBase>();
    // Comes after the lookups, since Register stores _actorLogicBase; the test keeps an actor that
    // has an id from taking a second.
    if (_idActor == -1) Register();
}

void ActorDataBase::Register() {
    Registry& r = TheRegistry();
    _idActor = r.nextIdActor++;
    r.actorsDict[_idActor] = _actorLogicBase;
    r.actorListDirty = true;
}

void ActorDataBase::OnDestroy() {
    Registry& r = TheRegistry();
    // The erase needs the id, so it is cleared only afterwards.
    r.actorsDict.erase(_idActor);
    _idActor = -1;
    r.actorListDirty = true;
    ActorLogicBase::PerceivedStateChanged();   // out of the registry: perception must look again
}

}  // namespace PelkoActor
