/*
 * Looks up the interfaces behind the editor-set objects once, in Awake, and then spawns and
 * despawns through them, keeping a record of each object in _objects. Every spawn runs through
 * SpawnOne; both despawn methods, and a spawn that gets a recorded object back, send their notices
 * through SendDespawnNotices. Listeners run in the middle of this work and may destroy objects or
 * change the records, so the code holds handles and copied records across those calls, not
 * pointers or iterators.
 */
#include "foundation/pools/ObjectSpawner.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Debug.h"

#include <algorithm>

namespace PelkoEngine {

namespace {

// The first component of `object` that implements I, as a handle.
template <class I>
kiln::Ref<I> FindInterface(const kiln::GameObject& object) {
    I* found = object.GetComponent<I>();
    return found ? kiln::Ref<I>::FromInstanceID(dynamic_cast<kiln::Object*>(found)->GetInstanceID()) : kiln::Ref<I>();
}

}  // namespace

void ObjectSpawner::Reflect(kiln::TypeBuilder<ObjectSpawner>& type) {
    type.Field("_owner", &ObjectSpawner::_owner)
        .Field("_objectInstantiator", &ObjectSpawner::_objectInstantiator)
        .Field("_objectContainer", &ObjectSpawner::_objectContainer)
        .Field("_defaultSpawnPoints", &ObjectSpawner::_defaultSpawnPoints)
        .Field("_isFailedSpawnError", &ObjectSpawner::_isFailedSpawnError);
}

ObjectSpawner::ObjectData::ObjectData(kiln::GameObject* object) : _object(object) {
    // Looked up only here: an ISpawnObject component added later goes unnoticed for as long as
    // this record is kept.
    if (object) _spawnObject = FindInterface<ISpawnObject>(*object);
}

void ObjectSpawner::ObjectData::Clear() {
    _object.Reset();
    _spawnObject.Reset();
}

void ObjectSpawner::Awake() {
    // Owner and spawn points are optional, so leaving them unset is silent; the instantiator is
    // required.
    if (const kiln::GameObject* owner = _owner.Get()) {
        _ownerInt = FindInterface<IOwner>(*owner);
        if (!_ownerInt) kiln::Debug::LogError("[ObjectSpawner] Bad owner", &gameObject());
    }
    if (const kiln::GameObject* instantiator = _objectInstantiator.Get()) {
        _objectInstantiatorInt = FindInterface<IObjectInstantiator>(*instantiator);
        if (!_objectInstantiatorInt) kiln::Debug::LogError("[ObjectSpawner] Bad object instantiator", &gameObject());
    } else {
        kiln::Debug::LogError("[ObjectSpawner] No object instantiator", &gameObject());
    }
    if (const kiln::GameObject* points = _defaultSpawnPoints.Get()) {
        _defaultSpawnPointsInt = FindInterface<ISpawnPoints>(*points);
        if (!_defaultSpawnPointsInt) kiln::Debug::LogError("[ObjectSpawner] Bad spawn points", &gameObject());
    }
    _objects.clear();
    // IsValid needs this flag as well as an instantiator, so calls made before Awake are refused.
    _hasObjectList = true;
    if (const IObjectInstantiator* instantiator = _objectInstantiatorInt.Get())
        _isCheckRespawn = instantiator->_pCanReuseInstances();
}

void ObjectSpawner::Update() {
    // Until this runs, _objects may still hold records whose object is gone, so readers of
    // _pObjects must check the handle.
    std::erase_if(_objects, [](const ObjectData& record) { return !record._object; });
}

void ObjectSpawner::WarnIfAsked(const char* text) {
    if (_isFailedSpawnError) kiln::Debug::LogWarning(text);
}

kiln::GameObject* ObjectSpawner::SpawnOne(kiln::Vector3 position, const DOnSpawned& onSpawned) {
    IObjectInstantiator* instantiator = _objectInstantiatorInt.Get();
    kiln::GameObject* created = instantiator ? dynamic_cast<kiln::GameObject*>(instantiator->CreateInstance()) : nullptr;
    if (!created) {
        WarnIfAsked("[ObjectSpawner] Failed to instantiate object");
        return nullptr;
    }
    const kiln::Ref<kiln::GameObject> object = created;
    auto existing = std::find_if(_objects.begin(), _objects.end(),
                                 [&](const ObjectData& record) { return record._object.IsSame(object); });
    ObjectData record;
    if (_isCheckRespawn && existing != _objects.end()) {
        // Copied before the notices go out: a listener may change _objects, which would invalidate
        // the iterator.
        record = *existing;
        SendDespawnNotices(record);
    } else {
        record = ObjectData(created);
        _objects.push_back(record);
    }
    // Listeners run from here on: every step looks the object up again.
    kiln::GameObject* live = object.Get();
    if (!live) return nullptr;
    if (kiln::GameObject* container = _objectContainer.Get()) live->transform().SetParent(&container->transform(), true);
    live->transform().SetPosition(position);
    // Activation comes after placement, so hooks that run on activation already see the final
    // parent and position.
    live->SetActive(true);
    if (IOwner* owner = _ownerInt.Get(); owner && (live = object.Get())) owner->OnSpawned(*live);
    if (ISpawnObject* spawnObject = record._spawnObject.Get()) {
        // Set before OnSpawned so that the object can already reach its spawner there.
        spawnObject->_pSpawner(kiln::Ref<ObjectSpawner>(this));
        if ((spawnObject = record._spawnObject.Get())) spawnObject->OnSpawned();
    }
    if (onSpawned && (live = object.Get())) onSpawned(*live);
    // Looked up once more: the result is also nullptr when a listener destroyed the object after a
    // successful spawn.
    return object.Get();
}

// The record must not be a reference into _objects, because listeners may change that list during
// the call; the callers pass copies.
void ObjectSpawner::SendDespawnNotices(const ObjectData& record) {
    if (!record._object) return;
    if (ISpawnObject* spawnObject = record._spawnObject.Get()) {
        spawnObject->OnDespawn();
        if ((spawnObject = record._spawnObject.Get())) spawnObject->_pSpawner({});
    }
    if (IOwner* owner = _ownerInt.Get())
        if (kiln::GameObject* object = record._object.Get()) owner->OnDespawn(*object);
}

kiln::GameObject* ObjectSpawner::SpawnObject(kiln::Vector3 position) {
    if (IsValid()) return SpawnOne(position, {});
    WarnIfAsked("[ObjectSpawner] Cannot spawn objects");
    return nullptr;
}

void ObjectSpawner::SpawnObjects(int count, kiln::Vector3 position, const DOnSpawned& onSpawned) {
    if (!IsValid()) {
        WarnIfAsked("[ObjectSpawner] Cannot spawn objects");
        return;
    }
    for (int i = 0; i < count; ++i) SpawnOne(position, onSpawned);
}

void ObjectSpawner::SpawnObjects(int count, ISpawnPoints* spawnPoints, const DOnSpawned& onSpawned) {
    if (!IsValid()) {
        WarnIfAsked("[ObjectSpawner] Cannot spawn objects");
        return;
    }
    // A listener may destroy the spawner itself; this handle then turns empty and ends the loop
    // before any member is touched again.
    const kiln::Ref<ObjectSpawner> self = this;
    for (int i = 0; i < count && self; ++i) {
        // Read afresh on each turn, so a refused or absent choice never reuses the previous point.
        kiln::Vector3 position = transform().position();
        ISpawnPoints* points = spawnPoints ? spawnPoints : _defaultSpawnPointsInt.Get();
        if (points && !points->ChooseSpawnPoint(position)) {
            WarnIfAsked("[ObjectSpawner] Failed to choose spawn point");
            return;
        }
        SpawnOne(position, onSpawned);
    }
}

void ObjectSpawner::DespawnObject(kiln::GameObject* object) {
    if (!IsValid()) return;
    const kiln::Ref<kiln::GameObject> target = object;
    auto found = std::find_if(_objects.begin(), _objects.end(),
                              [&](const ObjectData& record) { return record._object.IsSame(target); });
    if (found == _objects.end()) {
        kiln::Debug::LogWarning("[ObjectSpawner] Cannot despawn object", object);
        return;
    }
    // A copy, since the notices may move or erase the entry that `found` points to.
    const ObjectData record = *found;
    SendDespawnNotices(record);
    // The notices may have changed the records: remove this one by identity.
    auto again = std::find_if(_objects.begin(), _objects.end(),
                              [&](const ObjectData& r) { return r._object.IsSame(target); });
    // The record goes before the object is handed back, so code set off by DestroyInstance no
    // longer finds it here.
    if (again != _objects.end()) _objects.erase(again);
    if (kiln::GameObject* live = target.Get())
        if (IObjectInstantiator* instantiator = _objectInstantiatorInt.Get()) instantiator->DestroyInstance(live);
}

void ObjectSpawner::DespawnAll() {
    if (!IsValid()) return;
    // Works on a snapshot, so a listener that despawns another object cannot upset the loop.
    const std::vector<ObjectData> records = _objects;
    for (const ObjectData& record : records) {
        SendDespawnNotices(record);
        if (kiln::GameObject* live = record._object.Get())
            if (IObjectInstantiator* instantiator = _objectInstantiatorInt.Get()) instantiator->DestroyInstance(live);
    }
    _objects.clear();
}

}  // namespace PelkoEngine
