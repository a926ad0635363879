/*
 * Makes copies of templates ahead of time and lends them out, growing or recycling when none is
 * free. A copy is described by a shared InstanceData record, which sits in _instanceDatas
 * (creation and growth order), _instanceDataDict (lookup by instance ID on return) and
 * _instancePool (free or active). Initialize builds all three and must run before
 * AllocateFromPool, which takes a record, activates and places its copy and then runs its
 * callbacks; ReturnToPool finds the record from the object and frees it. Events and callbacks may
 * destroy a copy along the way, so it is looked up again through its handle.
 */
#include "foundation/pools/PrefabPool.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Prefab.h"

#include "foundation/collections/Extensions.h"

#include <algorithm>

namespace {

const bool kPolicyRegistered = kiln::RegisterEnum<PrefabPool::EInstantiateFailedPolicy>(
    "PrefabPool.EInstantiateFailedPolicy",
    {{"FAIL", 0}, {"USE_OLDEST", 1}, {"GROW_BY_ONE", 2}, {"GROW_BY_ORIG", 3}, {"GROW_DOUBLE", 4}});

const bool kPrefabInfoRegistered = kiln::RegisterRecord<PrefabPool::PrefabInfo>("PrefabPool.PrefabInfo", [](auto& r) {
    r.Field("_prefab", &PrefabPool::PrefabInfo::_prefab).Field("_count", &PrefabPool::PrefabInfo::_count);
});

// Only the components are registered, not the callback handles derived from them; _pCallbacks
// works those out when first asked.
const bool kInstanceDataRegistered = kiln::RegisterRecord<PrefabPool::InstanceData>("PrefabPool.InstanceData", [](auto& r) {
    r.Field("_instance", &PrefabPool::InstanceData::_instance)
        .Field("_prefab", &PrefabPool::InstanceData::_prefab)
        .Field("_callbackComponents", &PrefabPool::InstanceData::_callbackComponents);
});

// Accepts nullptr because the failure warning in Grow may have to name a source that is already
// gone.
std::string NameOf(const kiln::Object* object) { return object ? object->name() : std::string(); }

// A template may be named by a component on it; copies are made of its object.
kiln::Object* SourceObject(kiln::Object* source) {
    if (auto* component = dynamic_cast<kiln::Component*>(source)) return &component->gameObject();
    return source;
}

// A copy of `source` under `container`, keeping the source's local pose, made
// under an inactive stand-in parent so that no hook of the copy runs before
// its first activation; the copy itself is left inactive.
kiln::GameObject* InstantiateInactive(kiln::Object& source, kiln::Transform& container) {
    kiln::GameObject* staging = kiln::GameObject::Create("PrefabPoolStaging");
    staging->SetActive(false);
    staging->transform().SetParent(&container, false);
    kiln::GameObject* copy = nullptr;
    if (auto* prefab = dynamic_cast<kiln::Prefab*>(&source)) copy = kiln::Instantiate(*prefab, &staging->transform());
    else if (auto* object = dynamic_cast<kiln::GameObject*>(&source)) copy = kiln::Instantiate(*object, &staging->transform());
    if (copy) {
        // Needed before the move: under the inactive parent the copy may still be active in
        // itself, and it would wake up as soon as it sat under an active container.
        copy->SetActive(false);
        copy->transform().SetParent(&container, false);
    }
    // Only after the copy has moved out, or the copy would be destroyed with its parent. A source
    // that is neither a prefab nor a scene object ends here with nullptr.
    kiln::DestroyImmediate(staging);
    return copy;
}

}  // namespace

// The name "_instanceDatas" is bound to _storedInstanceDatas, the list of plain values that
// Initialize turns into shared records. The working list of the same name is not registered.
void PrefabPool::Reflect(kiln::TypeBuilder<PrefabPool>& type) {
    type.Field("_initType", &PrefabPool::_initType)
        .Field("_prefabs", &PrefabPool::_prefabs)
        .Field("_instanceName", &PrefabPool::_instanceName)
        .Field("_isShuffleInstances", &PrefabPool::_isShuffleInstances)
        .Field("_isCreateOffline", &PrefabPool::_isCreateOffline)
        .Field("_isEnableDefaultInstanceStateSetting", &PrefabPool::_isEnableDefaultInstanceStateSetting)
        .Field("_instanceContainerOverride", &PrefabPool::_instanceContainerOverride)
        .Field("_onInstantiateFailed", &PrefabPool::_onInstantiateFailed)
        .Field("_isGrowOk", &PrefabPool::_isGrowOk)
        .Field("_isTrackUsage", &PrefabPool::_isTrackUsage)
        .Field("_instanceDatas", &PrefabPool::_storedInstanceDatas);
}

// ---- InstanceData ---------------------------------------------------------------

void PrefabPool::InstanceData::_pCallbackComponents(std::vector<kiln::Ref<kiln::Component>> components) {
    _callbackComponents = std::move(components);
    _callbacks.clear();
    _hasCallbacks = false;
    _pCallbacks();
}

const std::vector<kiln::Ref<PrefabPool::IPoolCallbacks>>& PrefabPool::InstanceData::_pCallbacks() {
    if (_hasCallbacks) return _callbacks;
    // Set before the loop, so an empty component list also counts as resolved and is not walked
    // again.
    _hasCallbacks = true;
    _callbacks.clear();
    for (std::size_t i = 0; i < _callbackComponents.size(); ++i) {
        const kiln::Ref<kiln::Component>& component = _callbackComponents[i];
        auto entry = kiln::Ref<IPoolCallbacks>::FromInstanceID(component.GetInstanceID());
        const kiln::Component* live = component.Get();
        // A component that is gone is passed over in silence; only a live one of the wrong kind is
        // an error. Either way an entry is added, so index i means the same component in both
        // lists.
        if (live && !entry)
            kiln::Debug::LogError("[PrefabPool] InstanceData.CheckCacheCallbacks: Component[" + std::to_string(i) + "]: '" +
                                  live->ToString() + "' does not inherit IPoolComponents interface");
        _callbacks.push_back(entry);
    }
    return _callbacks;
}

// ---- Set-up -----------------------------------------------------------------------

std::string PrefabPool::_pLogTag() const { return "[PrefabPool:" + gameObject().name() + "] "; }

bool PrefabPool::_pCanGrow() const {
    return _onInstantiateFailed == EInstantiateFailedPolicy::GROW_BY_ONE ||
           _onInstantiateFailed == EInstantiateFailedPolicy::GROW_BY_ORIG ||
           _onInstantiateFailed == EInstantiateFailedPolicy::GROW_DOUBLE;
}

void PrefabPool::Awake() {
    if (_initType == PelkoEngine::EInitializeType::AWAKE) Initialize();
}

void PrefabPool::Start() {
    if (_initType == PelkoEngine::EInitializeType::START) Initialize();
}

// Does nothing unless the pool is set to MANUAL, so a caller cannot start a pool early that Awake
// or Start is meant to set up.
void PrefabPool::SafeInitialize() {
    if (_initType == PelkoEngine::EInitializeType::MANUAL) Initialize();
}

void PrefabPool::Initialize() {
    // Makes repeated calls harmless: a second run would replace the records while copies are lent
    // out.
    if (_isInitialized) return;
    if (_isCreateOffline) {
        _instanceDatas.clear();
        // Each stored value becomes a shared record of its own, because the list, the dictionary
        // and the pool must all refer to the same one.
        for (const InstanceData& stored : _storedInstanceDatas) _instanceDatas.push_back(std::make_shared<InstanceData>(stored));
        FinaliseRecords();
    } else {
        InitialCreation();
    }
    // The pool takes the records in list order; the counter goes on across
    // growths, so each growth pulls in the records appended since.
    _nextRecordToPool = 0;
    _instancePool = std::make_unique<PelkoEngine::ObjectPool<Record>>(
        _pPoolSize(),
        [this]() -> Record {
            // With no record left the pool gets nullptr instead of a read past the end of the
            // list.
            if (_nextRecordToPool >= _pPoolSize()) return nullptr;
            return _instanceDatas[static_cast<std::size_t>(_nextRecordToPool++)];
        },
        nullptr);
    // The lowest free count starts at the full pool and can only fall from here.
    if (_isTrackUsage) _usageData = UsageData{_instancePool->FreeCount(), 0};
    // Set last, so a callback that tries to allocate while the copies are being made gets the "Not
    // initialized" error, not a half-built pool.
    _isInitialized = true;
}

void PrefabPool::InitialCreation() {
    _instanceDatas.clear();
    // Copies are made template by template: counts of 2 and 3 give the order A A B B B, which is
    // also the order of use unless shuffled.
    for (const PrefabInfo& info : _prefabs) {
        kiln::Object* source = SourceObject(info._prefab.Get());
        if (!source) continue;
        for (int i = 0; i < info._count; ++i) {
            Record record = CreateCopy(source, true);
            if (!record) {
                kiln::Debug::LogWarning(_pLogTag() + "Failed to instantiate instance from source '" + NameOf(source) + "'", this);
                // Gives up on this template only; the next entry in _prefabs is still tried.
                break;
            }
            AddRecord(std::move(record));
        }
    }
    if (_isShuffleInstances) Extensions::Shuffle(_instanceDatas);
    FinaliseRecords();
}

void PrefabPool::FinaliseRecords() {
    // Fixed here and left alone by growth: Grow uses it both as the GROW_BY_ORIG step and as the
    // range of records it copies from.
    _origInstanceCount = _pPoolSize();
    _growCloneInstanceIdx = 0;
    // Starts an empty dictionary even if one exists, so entries from an earlier creation do not
    // linger.
    _instanceDataDict.emplace();
    for (const Record& record : _instanceDatas) (*_instanceDataDict)[record->_instance.GetInstanceID()] = record;
}

void PrefabPool::AddRecord(Record record) {
    // During the first creation there is no dictionary yet and FinaliseRecords fills it
    // afterwards; during growth it exists and must be kept in step, or the new copies could not be
    // returned.
    if (_instanceDataDict) (*_instanceDataDict)[record->_instance.GetInstanceID()] = record;
    _instanceDatas.push_back(std::move(record));
}

kiln::Transform& PrefabPool::InstanceContainer() {
    if (kiln::Transform* container = _instanceContainerOverride.Get()) return *container;
    return transform();
}

PrefabPool::Record PrefabPool::CreateCopy(kiln::Object* source, bool isTemplate) {
    source = SourceObject(source);
    if (!source) return nullptr;
    kiln::GameObject* made = InstantiateInactive(*source, InstanceContainer());
    if (!made) return nullptr;
    auto record = std::make_shared<InstanceData>();
    record->_instance = made;
    // Left empty when the source is another copy and not a template. Grow reads this to decide
    // what to copy from.
    if (isTemplate) record->_prefab = source;
    if (!_instanceName.empty()) made->SetName(_instanceName);
    // Runs before the callbacks are collected, so components that a listener adds here are found
    // too.
    _OnInstanceCreated.Invoke(*made);

    // Listeners may have destroyed the copy: look it up again.
    std::vector<kiln::Ref<kiln::Component>> callbackComponents;
    if (kiln::GameObject* copy = record->_instance.Get())
        for (IPoolCallbacks* callbacks : copy->GetComponents<IPoolCallbacks>())
            callbackComponents.emplace_back(dynamic_cast<kiln::Component*>(callbacks));
    record->_pCallbackComponents(std::move(callbackComponents));
    const std::vector<kiln::Ref<IPoolCallbacks>> callbacks = record->_pCallbacks();
    // Last component first: A, B, C are called as C, B, A. The loop runs over a copy of the list,
    // and each handle is checked because an earlier callback may have destroyed a later one.
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it)
        if (IPoolCallbacks* entry = it->Get()) entry->OnInstantiated(*this);
    SetFreeState(*record);
    return record;
}

// ---- States -----------------------------------------------------------------------

void PrefabPool::SetFreeState(InstanceData& record) {
    kiln::GameObject* copy = record._instance.Get();
    if (!copy) return;
    if (_isEnableDefaultInstanceStateSetting) {
        copy->SetActive(false);
        copy->transform().SetParent(&InstanceContainer(), false);
        copy->transform().SetLocalPosition(kiln::Vector3{});
    }
    _OnSetInstanceStateFree.Invoke(*copy);
}

void PrefabPool::SetAllocatedState(InstanceData& record) {
    kiln::GameObject* copy = record._instance.Get();
    if (!copy) return;
    if (_isEnableDefaultInstanceStateSetting) copy->SetActive(true);
    // Activation runs the copy's own hooks, which may destroy it, hence the second lookup.
    if ((copy = record._instance.Get())) _OnSetInstanceStateAllocated.Invoke(*copy);
}

// ---- Allocation ---------------------------------------------------------------------

PrefabPool::Record PrefabPool::TakeRecord() {
    Record record = _instancePool->Allocate();
    if (!record) return nullptr;
    // Measured after the allocation: taking one of 3 free copies records 2, and 0 means the pool
    // has been empty at least once.
    if (_usageData) _usageData->_minFreeCount = std::min(_usageData->_minFreeCount, _instancePool->FreeCount());
    SetAllocatedState(*record);
    return record;
}

PrefabPool::Record PrefabPool::ReallocateOldest() {
    // Straight back to allocated: no free-state handling, no free event.
    _instancePool->FreeOldest(1);
    return TakeRecord();
}

PrefabPool::Record PrefabPool::Grow() {
    int amount = 0;
    switch (_onInstantiateFailed) {
        // With 4 original copies and a pool of 8, the three policies add 1, 4 and 8 copies, for 9,
        // 12 and 16.
        case EInstantiateFailedPolicy::GROW_BY_ONE: amount = 1; break;
        case EInstantiateFailedPolicy::GROW_BY_ORIG: amount = _origInstanceCount; break;
        case EInstantiateFailedPolicy::GROW_DOUBLE: amount = _pPoolSize(); break;
        default: return nullptr;
    }
    // Growth copies existing records, so a pool that started empty has nothing to copy and cannot
    // grow.
    if (amount <= 0 || _origInstanceCount <= 0) return nullptr;
    for (int i = 0; i < amount; ++i) {
        const Record& from = _instanceDatas[static_cast<std::size_t>(_growCloneInstanceIdx)];
        const bool fromTemplate = from->_prefab.IsSet();
        // Prefers the template; a record without one is cloned from its copy in whatever state
        // that copy is now.
        kiln::Object* source = fromTemplate ? from->_prefab.Get() : from->_instance.Get();
        Record record = CreateCopy(source, fromTemplate);
        if (!record) {
            kiln::Debug::LogWarning(_pLogTag() + "Failed to instantiate source '" + NameOf(source) + "'", this);
            return nullptr;
        }
        AddRecord(std::move(record));
        // The position carries over between growths: with 3 originals, growing by 4 copies records
        // 0, 1, 2, 0, and the next growth starts at 1.
        if (++_growCloneInstanceIdx >= _origInstanceCount) _growCloneInstanceIdx = 0;
    }
    // The records must be in the list before this call, since the pool draws the added ones
    // through the creation function given in Initialize.
    _instancePool->Size(_instancePool->Size() + amount);
    if (_usageData) {
        ++_usageData->_growCount;
        if (!_isGrowOk)
            kiln::Debug::LogWarning(_pLogTag() + "- Has grown " + std::to_string(_usageData->_growCount) +
                                        " times; currSize=" + std::to_string(_pPoolSize()) +
                                        ", origSize=" + std::to_string(_origInstanceCount),
                                    this);
    }
    kiln::Debug::LogError("Pool size increased: " + gameObject().name(), this);
    return TakeRecord();
}

kiln::GameObject* PrefabPool::AllocateFromPool(std::optional<kiln::Vector3> position,
                                               std::optional<kiln::Quaternion> rotation, kiln::Transform* parent) {
    if (!_isInitialized) {
        kiln::Debug::LogError(_pLogTag() + "Not initialized", this);
        return nullptr;
    }
    // This already activates the copy, so hooks that run on activation see its old pose;
    // OnAllocatedFromPool, called at the end, sees the final one.
    Record record = TakeRecord();
    if (!record) {
        switch (_onInstantiateFailed) {
            case EInstantiateFailedPolicy::USE_OLDEST: record = ReallocateOldest(); break;
            case EInstantiateFailedPolicy::GROW_BY_ONE:
            case EInstantiateFailedPolicy::GROW_BY_ORIG:
            case EInstantiateFailedPolicy::GROW_DOUBLE: record = Grow(); break;
            case EInstantiateFailedPolicy::FAIL: break;
        }
        if (!record) return nullptr;
    }
    kiln::GameObject* copy = record->_instance.Get();
    if (!copy) return nullptr;
    kiln::Transform& t = copy->transform();
    // Position and rotation are set in world space before the parent changes, and the reparenting
    // below keeps the world pose, so the requested values hold under any parent.
    if (position) t.SetPosition(*position);
    if (rotation) t.SetRotation(*rotation);
    if (parent) {
        const kiln::Vector3 scale = t.localScale();
        t.SetParent(parent, true);
        // Keeping the world pose also rewrites the local scale: a copy of scale 1 moved under a
        // parent of scale 2 would get 0.5. Putting 1 back lets it take on the parent's scale.
        t.SetLocalScale(scale);
    }
    const std::vector<kiln::Ref<IPoolCallbacks>> callbacks = record->_pCallbacks();
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it)
        if (IPoolCallbacks* entry = it->Get()) entry->OnAllocatedFromPool();
    // May be nullptr even though a record was taken, when a callback destroyed the copy.
    return record->_instance.Get();
}

// ---- Return -------------------------------------------------------------------------

PrefabPool::Record PrefabPool::GetInstanceData(const kiln::GameObject* copy) const {
    if (!copy) return nullptr;
    if (!_instanceDataDict) {
        kiln::Debug::LogError("[PrefabPool] GetInstanceData: No instance data dict");
        return nullptr;
    }
    auto it = _instanceDataDict->find(copy->GetInstanceID());
    // Objects that this pool did not make have no entry and give nullptr, which ReturnToPool
    // reports.
    return it == _instanceDataDict->end() ? nullptr : it->second;
}

void PrefabPool::ReturnToPool(kiln::GameObject* copy) {
    Record record = GetInstanceData(copy);
    if (!record) {
        kiln::Debug::LogError(std::string("[PrefabPool] ReturnToPool: Unexpected instance: ") + (copy ? copy->ToString() : ""));
        return;
    }
    // Comes before Free, so while free-state listeners run the record still counts as active, and
    // an allocation made by one of them cannot be given this same copy.
    SetFreeState(*record);
    if (_instancePool) _instancePool->Free(record);
}

// Anything but a GameObject becomes nullptr in the cast and is reported as an unexpected instance;
// a component is not traced to its object here.
void PrefabPool::DestroyInstance(kiln::Object* object) { ReturnToPool(dynamic_cast<kiln::GameObject*>(object)); }

void PrefabPool::ReturnAllToPool() {
    if (!_instancePool) return;
    // A snapshot: free-state listeners may allocate or return copies.
    std::vector<Record> active(_instancePool->ActiveList().begin(), _instancePool->ActiveList().end());
    for (const Record& record : active) SetFreeState(*record);
    _instancePool->FreeAll();
}

// ---- Statistics and tooling ---------------------------------------------------------

void PrefabPool::ReportUsage() const {
    if (!_usageData || _instanceDatas.empty()) return;
    // Growth is checked first because it outweighs the free count. Otherwise a pool of 10 with at
    // most 7 copies out at once reports 3 unused.
    if (_pPoolSize() > _origInstanceCount) {
        kiln::Debug::Log(_pLogTag() + "- Has grown " + std::to_string(_usageData->_growCount) + " times; currSize=" +
                             std::to_string(_pPoolSize()) + ", origSize=" + std::to_string(_origInstanceCount),
                         this);
    } else if (_usageData->_minFreeCount <= 0) {
        kiln::Debug::Log(_pLogTag() + "- Has Used ALL Allocations, Consider Raising", this);
    } else {
        kiln::Debug::Log(_pLogTag() + "- Has NOT Used Some Allocations: " + std::to_string(_usageData->_minFreeCount), this);
    }
}

bool PrefabPool::OfflineCreateInstances() {
    if (kiln::Application::isPlaying()) {
        kiln::Debug::LogError(_pLogTag() + "Offline create not allowed when playing", this);
        return false;
    }
    if (!_isCreateOffline) {
        kiln::Debug::LogError(_pLogTag() + "Offline create not allowed by settings", this);
        return false;
    }
    InitialCreation();
    _storedInstanceDatas.clear();
    // Stores values, not shared records, because this is the list that Reflect registers and from
    // which Initialize later rebuilds the pool.
    for (const Record& record : _instanceDatas) _storedInstanceDatas.push_back(*record);
    return true;
}

bool PrefabPool::OfflineDestroyInstances() {
    if (kiln::Application::isPlaying()) {
        kiln::Debug::LogError(_pLogTag() + "Offline destroy not allowed when playing", this);
        return false;
    }
    if (!_isCreateOffline) {
        kiln::Debug::LogError(_pLogTag() + "Offline destroy not allowed by settings", this);
        return false;
    }
    for (const Record& record : _instanceDatas) kiln::DestroyImmediate(record->_instance.Get());
    _instanceDatas.clear();
    // The stored list must go along with the copies, or Initialize would build records for objects
    // that no longer exist.
    _storedInstanceDatas.clear();
    _instanceDataDict.reset();
    return true;
}
