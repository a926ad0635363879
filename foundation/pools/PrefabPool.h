#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

#include "foundation/pools/EInitializeType.h"
#include "foundation/pools/IObjectInstantiator.h"
#include "foundation/pools/ObjectPool.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// A component that makes copies of object templates up front and hands them
/// out and takes them back instead of creating and destroying scene objects
/// at run time. Owned by its scene object; the copies live under the instance
/// container (`_instanceContainerOverride`, else the pool's own object) and
/// die with it. Main thread only.
///
/// A template is a template asset (kiln::Prefab, `{"asset": "path"}` in a
/// file) or a scene object used as one (`{"ref": id}`).
///
/// Life of a copy:
///  1. Made (Initialize, or growth) inactive, so its Awake waits for its
///     first activation: the template itself is never touched. Then renamed
///     to `_instanceName` when set, announced (_OnInstanceCreated), its own
///     IPoolCallbacks components are found and told OnInstantiated (last
///     first), and it is put into the free state.
///  2. Free state: with `_isEnableDefaultInstanceStateSetting`, deactivated,
///     parked under the container (local pose kept, position zeroed); then
///     _OnSetInstanceStateFree.
///  3. Allocated state: with the default handling, activated; then
///     _OnSetInstanceStateAllocated. AllocateFromPool then places it (world
///     position and rotation, then a parent that keeps its world position and
///     local scale) and tells its callbacks OnAllocatedFromPool (last first).
/// When no copy is free, `_onInstantiateFailed` decides: FAIL hands out
/// nothing (silently); USE_OLDEST hands out the longest-allocated copy again
/// (no free-state handling, no free event); the GROW_ policies make more
/// copies (by one, by the initial count, or doubling), cloning the initial
/// records in turn, and always log the error "Pool size increased: <name>".
///
/// Errors are logged and nothing is handed out: allocation before
/// initialisation ("<tag>Not initialized"), a copy that is not this pool's
/// ("[PrefabPool] ReturnToPool: Unexpected instance: <object>"). A copy
/// destroyed by other code is handed out as nothing. Initialisation runs
/// once: in Awake (AWAKE), Start (START), or through Initialize /
/// SafeInitialize (MANUAL; INIT_FACADE waits for an explicit Initialize).
class PrefabPool : public kiln::Behaviour, public PelkoEngine::IObjectInstantiator {
    KILN_COMPONENT(PrefabPool, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[PrefabPool] ";
    static void Reflect(kiln::TypeBuilder<PrefabPool>& type);

    enum class EInstantiateFailedPolicy : int { FAIL = 0, USE_OLDEST = 1, GROW_BY_ONE = 2, GROW_BY_ORIG = 3, GROW_DOUBLE = 4 };

    /// One template and how many copies of it to make (a registered record).
    struct PrefabInfo {
        kiln::Ref<kiln::Object> _prefab;   // a kiln::Prefab or a scene object
        int _count = 0;
    };

    /// Components on a copy's own object that want to hear from the pool.
    class IPoolCallbacks {
    public:
        virtual ~IPoolCallbacks() = default;
        /// Once, right after the copy was made (it is still inactive).
        virtual void OnInstantiated(PrefabPool& pool) = 0;
        /// At every allocation, after the copy was activated and placed.
        virtual void OnAllocatedFromPool() = 0;
    };

    /// The record of one copy (a registered record: `_instance`, `_prefab`,
    /// `_callbackComponents`).
    class InstanceData {
    public:
        kiln::Ref<kiln::GameObject> _instance;
        /// The template it was made from; unset when cloned from another copy.
        kiln::Ref<kiln::Object> _prefab;
        std::vector<kiln::Ref<kiln::Component>> _callbackComponents;

        /// Replaces the components and rebuilds the callback entries.
        void _pCallbackComponents(std::vector<kiln::Ref<kiln::Component>> components);
        /// One entry per component, built on first use; a component that is
        /// not an IPoolCallbacks leaves its entry absent (after an error).
        const std::vector<kiln::Ref<IPoolCallbacks>>& _pCallbacks();

    private:
        std::vector<kiln::Ref<IPoolCallbacks>> _callbacks;
        bool _hasCallbacks = false;
    };

    struct UsageData {
        int _minFreeCount = 0;
        int _growCount = 0;
    };

    std::string _pLogTag() const;
    bool _pIsInitialised() const { return _isInitialized; }
    int _pPoolSize() const { return static_cast<int>(_instanceDatas.size()); }
    int _pActiveCount() const { return _instancePool ? _instancePool->ActiveCount() : 0; }
    bool _pCanGrow() const;
    bool _pCanReuseInstances() const override { return _onInstantiateFailed == EInstantiateFailedPolicy::USE_OLDEST; }

    /// Sets the pool up once; later calls do nothing.
    void Initialize();
    /// Initialize, only when `_initType` is MANUAL.
    void SafeInitialize();

    /// A copy, activated and placed, or nullptr (see the class comment).
    kiln::GameObject* AllocateFromPool(std::optional<kiln::Vector3> position, std::optional<kiln::Quaternion> rotation,
                                       kiln::Transform* parent);
    kiln::GameObject* Instantiate() { return AllocateFromPool(std::nullopt, std::nullopt, nullptr); }
    kiln::GameObject* Instantiate(kiln::Vector3 position, kiln::Quaternion rotation) {
        return AllocateFromPool(position, rotation, nullptr);
    }

    /// Puts the copy into the free state and frees its record. A copy that is
    /// free already goes through the free state again; the lists stay as
    /// they are.
    void ReturnToPool(kiln::GameObject* copy);
    void Destroy(kiln::GameObject* copy) { ReturnToPool(copy); }
    /// Every allocated copy, oldest first, into the free state, then all freed.
    void ReturnAllToPool();
    void DestroyAllInstances() { ReturnAllToPool(); }

    /// Logs the usage statistics (message level); nothing without tracking.
    void ReportUsage() const;

    /// Editor tooling: refused (an error, false) while the game runs and when
    /// `_isCreateOffline` is not set.
    bool OfflineCreateInstances();
    bool OfflineDestroyInstances();

    // IObjectInstantiator
    kiln::Object* CreateInstance() override { return Instantiate(); }
    void DestroyInstance(kiln::Object* object) override;

    /// Raised with the copy's object.
    kiln::Event<kiln::GameObject&> _OnSetInstanceStateAllocated;
    kiln::Event<kiln::GameObject&> _OnSetInstanceStateFree;
    kiln::Event<kiln::GameObject&> _OnInstanceCreated;

    // Editor-set (registered) settings.
    PelkoEngine::EInitializeType _initType = PelkoEngine::EInitializeType::MANUAL;
    std::vector<PrefabInfo> _prefabs;
    std::string _instanceName;
    bool _isShuffleInstances = false;
    bool _isCreateOffline = false;
    bool _isEnableDefaultInstanceStateSetting = true;
    kiln::Ref<kiln::Transform> _instanceContainerOverride;
    EInstantiateFailedPolicy _onInstantiateFailed = EInstantiateFailedPolicy::FAIL;
    bool _isGrowOk = false;
    bool _isTrackUsage = false;

protected:
    void Awake() override;
    void Start() override;

private:
    using Record = std::shared_ptr<InstanceData>;

    void InitialCreation();
    void FinaliseRecords();
    void AddRecord(Record record);
    Record CreateCopy(kiln::Object* source, bool isTemplate);
    Record TakeRecord();
    Record ReallocateOldest();
    Record Grow();
    void SetFreeState(InstanceData& record);
    void SetAllocatedState(InstanceData& record);
    Record GetInstanceData(const kiln::GameObject* copy) const;
    kiln::Transform& InstanceContainer();

    std::vector<Record> _instanceDatas;
    // The records as a scene file stores them, for copies made offline.
    std::vector<InstanceData> _storedInstanceDatas;
    std::optional<std::map<kiln::InstanceID, Record>> _instanceDataDict;
    int _origInstanceCount = 0;
    int _growCloneInstanceIdx = 0;
    int _nextRecordToPool = 0;
    bool _isInitialized = false;
    std::unique_ptr<PelkoEngine::ObjectPool<Record>> _instancePool;
    std::optional<UsageData> _usageData;
};
