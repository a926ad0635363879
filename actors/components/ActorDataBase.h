#pragma once

#include "actors/components/DataBlueprintBehaviour.h"

#include "engine/core/Ref.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {
class GameObject;
}
namespace DataBlueprints {
class DataBlueprint;
}

namespace PelkoActor {

class ActorLogicBase;
class ActorMessagesBase;

/// Bit flags of an actor's state.
enum class eFlagsActorBase : std::int32_t {
    IN_USE = 1,
    IS_ALIVE = 2,
};

enum class ePriority : std::int32_t {
    LOW = -200,
    MEDIUM = 0,
    HIGH = 200,
};

/// The identity of an actor: one of the four components of an actor's scene
/// object (data, logic, visual, messages). At Awake it takes a process-wide
/// actor id (never reused while the program runs, not even across test
/// worlds) and registers id -> logic component in a class-wide registry that
/// brains, squads and perception use to find actors again; OnDestroy removes
/// it. It also holds the blueprint-driven base values (fields
/// "_healthMaxBase", "_moveSystType", both blueprint-settable) and the
/// actor's state flags.
///
/// Awake, in this order: _healthMaxBase = -1 and _moveSystType = "" (so a
/// blueprint gives them), the blueprint copy when the copy moment is AWAKE,
/// the companions looked up, the id taken. A new engine world forgets the
/// registry (its actors are gone) but not the id counter. Main thread only.
class ActorDataBase : public DataBlueprints::DataBlueprintBehaviour {
    KILN_COMPONENT(PelkoActor::ActorDataBase, DataBlueprints::DataBlueprintBehaviour);

public:
    static constexpr float HEALTH_MAX_DEFAULT = 100.0f;

    static void Reflect(kiln::TypeBuilder<ActorDataBase>& type);

    ActorDataBase();

    /// The registered ids in ascending order, rebuilt only after a change.
    /// Valid until the next registration or removal; do not change it.
    static const std::vector<std::int32_t>& _pActorIds();
    /// The logic components of _pActorIds(), index for index (a walk over
    /// every actor without a lookup per id); the same validity.
    static const std::vector<kiln::Ref<ActorLogicBase>>& _pActorLogics();
    /// id -> logic component (absent when the actor's object has none).
    static const std::map<std::int32_t, kiln::Ref<ActorLogicBase>>& _pActorDict();

    /// CreateActor with the identity rotation.
    static ActorLogicBase* CreateActor(std::string_view prefabName, kiln::Vector3 position,
                                       const DataBlueprints::DataBlueprint* bp);
    /// Clones the template at that resource path, places it through the logic
    /// component (forward = rotation * (0, 0, 1), roll dropped), assigns `bp`
    /// when given and activates the clone. nullptr for an empty name, a
    /// missing template or one without a logic component (the clone is then
    /// destroyed at once). The result is a loan for the current block.
    static ActorLogicBase* CreateActor(std::string_view prefabName, kiln::Vector3 position, kiln::Quaternion rotation,
                                       const DataBlueprints::DataBlueprint* bp);
    /// The same from a scene object used as the template; the pose comes
    /// from the cloning.
    static ActorLogicBase* CreateActor(const kiln::GameObject* actorTemplate, kiln::Vector3 position,
                                       kiln::Quaternion rotation, const DataBlueprints::DataBlueprint* bp);
    /// Destroys the actor's scene object at the end of the frame (its id
    /// leaves the registry then); unknown ids: nothing.
    static void DestroyActor(std::int32_t idActor);
    /// Sets `outFoundActor` to nullptr, then to the registered logic
    /// component (a loan) and answers true when the id is registered and its
    /// logic component lives.
    static bool FindActor(std::int32_t idActor, ActorLogicBase*& outFoundActor);
    static bool ActorExists(std::int32_t idActor);

    virtual float _pHealthMaxBase() const { return _healthMaxBase; }
    virtual void ClearFlags() { _flags = 0; }

    /// -1 until registered and again once destroyed.
    std::int32_t _pIdActor() const { return _idActor; }
    const std::string& _pMoveSystClassName() const { return _moveSystType; }
    std::int32_t _pFlagsBase() const { return _flags; }
    void _pFlagsBase(std::int32_t flags) { _flags = flags; }
    /// Any bit of `flag` is set.
    bool CheckFlag(eFlagsActorBase flag) const;
    /// Toggles the bits of `flag` when CheckFlag differs from `set`.
    void SetFlag(eFlagsActorBase flag, bool set);

    float _healthMaxBase = -1.0f;   // negative: no health, no damage
    std::string _moveSystType;      // class name of the move system

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ToggleFlag(eFlagsActorBase flag);
    void Register();

    std::int32_t _idActor = -1;
    kiln::Ref<ActorLogicBase> _actorLogicBase;
    kiln::Ref<ActorMessagesBase> _actorMsgBase;
    std::int32_t _flags = 0;
};

}  // namespace PelkoActor
