#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

#include "foundation/pools/IObjectInstantiator.h"

#include <functional>
#include <vector>

namespace PelkoEngine {

/// Spawns scene objects at positions and despawns them again, keeping a
/// record of every live one. The objects come from the IObjectInstantiator
/// component on `_objectInstantiator` (a template pool, which recycles, or a
/// BasicPrefabInstantiator, which makes and destroys); the component on
/// `_owner` (IOwner) and each object's own ISpawnObject hear of every spawn
/// and despawn. All settings are editor-set. Main thread only.
///
/// Awake looks the interfaces up, logging "[ObjectSpawner] Bad owner", "Bad
/// object instantiator", "No object instantiator" or "Bad spawn points" (with
/// the spawner as context). Without an instantiator the spawner is invalid:
/// spawning warns "[ObjectSpawner] Cannot spawn objects" (when
/// `_isFailedSpawnError`) and despawning does nothing.
///
/// Spawning one object:
///  1. a new object from the instantiator; none: the warning "[ObjectSpawner]
///     Failed to instantiate object" (when `_isFailedSpawnError`), nothing;
///  2. an instantiator that reuses live objects may hand out one that is
///     recorded already: its despawn notices go out first and its record
///     stays; otherwise a record is added;
///  3. placed under `_objectContainer` (keeping its world pose), moved to the
///     position, activated;
///  4. told: the owner's OnSpawned, then the object's ISpawnObject (its
///     spawner set first), then the caller's callback.
/// Despawn notices: the object's OnDespawn (its spawner cleared), then the
/// owner's OnDespawn; none for an object that is gone. An object destroyed by
/// other code loses its record at the next frame, without notices.
class ObjectSpawner final : public kiln::Behaviour {
    KILN_COMPONENT(PelkoEngine::ObjectSpawner, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[ObjectSpawner] ";
    static void Reflect(kiln::TypeBuilder<ObjectSpawner>& type);

    using DOnSpawned = std::function<void(kiln::GameObject&)>;

    /// What a spawned object may implement (on a component of its own object).
    class ISpawnObject {
    public:
        virtual ~ISpawnObject() = default;
        virtual kiln::GameObject& _pGameObject() = 0;
        virtual kiln::Ref<ObjectSpawner> _pSpawner() const = 0;
        virtual void _pSpawner(kiln::Ref<ObjectSpawner> spawner) = 0;
        virtual void OnSpawned() = 0;
        virtual void OnDespawn() = 0;
    };

    /// A source of spawn positions.
    class ISpawnPoints {
    public:
        virtual ~ISpawnPoints() = default;
        /// Replaces `position`; false when no point can be chosen.
        virtual bool ChooseSpawnPoint(kiln::Vector3& position) = 0;
    };

    /// Told of every spawn and despawn.
    class IOwner {
    public:
        virtual ~IOwner() = default;
        virtual void OnSpawned(kiln::GameObject& object) = 0;
        virtual void OnDespawn(kiln::GameObject& object) = 0;
    };

    /// One spawned object and its ISpawnObject (absent when it has none).
    struct ObjectData {
        ObjectData() = default;
        explicit ObjectData(kiln::GameObject* object);
        void Clear();

        kiln::Ref<kiln::GameObject> _object;
        kiln::Ref<ISpawnObject> _spawnObject;
    };

    /// Always the same point.
    class SimpleSpawnPoint final : public ISpawnPoints {
    public:
        explicit SimpleSpawnPoint(kiln::Vector3 pos) : _pos(pos) {}
        bool ChooseSpawnPoint(kiln::Vector3& position) override {
            position = _pos;
            return true;
        }

    private:
        kiln::Vector3 _pos;
    };

    /// The spawned object (a loan), or nullptr.
    kiln::GameObject* SpawnObject(kiln::Vector3 position);
    /// `count` spawns at one position; a failed spawn does not stop the rest.
    void SpawnObjects(int count, kiln::Vector3 position, const DOnSpawned& onSpawned);
    /// `count` spawns, each at the spawner's own position replaced by a point
    /// from `spawnPoints` (nullptr: `_defaultSpawnPoints`, which may be
    /// missing too: then the spawner's position). A refused choice stops the
    /// run with the warning "[ObjectSpawner] Failed to choose spawn point"
    /// (when `_isFailedSpawnError`).
    void SpawnObjects(int count, ISpawnPoints* spawnPoints, const DOnSpawned& onSpawned);
    /// Notices, record removed, object back to the instantiator. An object
    /// without a record: the warning "[ObjectSpawner] Cannot despawn object",
    /// nothing else.
    void DespawnObject(kiln::GameObject* object);
    /// Every record in order: notices and back to the instantiator; then the
    /// records are dropped.
    void DespawnAll();

    /// The records in spawn order.
    const std::vector<ObjectData>& _pObjects() const { return _objects; }

    // Editor-set.
    kiln::Ref<kiln::GameObject> _owner;
    kiln::Ref<kiln::GameObject> _objectInstantiator;
    kiln::Ref<kiln::GameObject> _objectContainer;
    kiln::Ref<kiln::GameObject> _defaultSpawnPoints;
    bool _isFailedSpawnError = false;

protected:
    void Awake() override;
    void Update() override;

private:
    bool IsValid() const { return _objectInstantiatorInt.IsSet() && _hasObjectList; }
    kiln::GameObject* SpawnOne(kiln::Vector3 position, const DOnSpawned& onSpawned);
    void SendDespawnNotices(const ObjectData& record);
    void WarnIfAsked(const char* text);

    kiln::Ref<IOwner> _ownerInt;
    kiln::Ref<IObjectInstantiator> _objectInstantiatorInt;
    kiln::Ref<ISpawnPoints> _defaultSpawnPointsInt;
    std::vector<ObjectData> _objects;
    bool _hasObjectList = false;
    bool _isCheckRespawn = false;
};

}  // namespace PelkoEngine
