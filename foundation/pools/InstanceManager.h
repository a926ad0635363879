#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/runtime/StaticRef.h"

#include "foundation/init/InitialisationProxy.h"
#include "foundation/init/InitialisationState.h"
#include "foundation/pools/EInitializeType.h"
#include "foundation/pools/IObjectDestroyer.h"
#include "foundation/pools/PrefabPool.h"
#include "foundation/pools/detail/PoolList.h"

#include <cstddef>
#include <iterator>
#include <vector>

namespace PelkoEngine::detail {
void LogUnexpectedInitType(EInitializeType type);
void LogReinitializing();
void LogReinitializingPool();
/// Destroys the object at the end of the frame (a second manager's own).
void DestroyObjectOf(kiln::Component& component);
}  // namespace PelkoEngine::detail

namespace PelkoEngine {

template <class... Args> class InstanceManager;

/// A manager component that makes and takes back instances of a component
/// type InstanceT through a template pool (`_prefabPool`, editor-set), keeps
/// the live ones in a list in creation order, lets each instance destroy
/// itself through the manager, and can run as a start-up job behind an
/// InitialisationProxy. Abstract: a subclass names InstanceT and fills the
/// hooks. Main thread only.
///
/// InstanceT implements InstanceManager<InstanceT>::IInstance and carries its
/// own list node, so taking it out of the list needs no search.
///
/// Set-up runs by `_initType` (default AWAKE): in Awake (AWAKE), in Start
/// (START), through Initialize (MANUAL; any other type logs "[InstanceManager]
/// Initialize: Unexpected init type: <type>"), or as a start-up job
/// (INIT_FACADE: OnStartInitialising runs it at once, so the job starts and
/// finishes in one frame). Set-up: a repeated one warns "[InstanceManager]
/// _Initialize: Reinitializing" and goes on; OnInitializeManager; the pool's
/// allocated and free events are followed (OnSetInstanceStateAllocated /
/// Free, with the copy's InstanceT; copies without one are ignored) and the
/// pool is SafeInitialize'd; then OnManagerInitialized.
template <class InstanceT>
class InstanceManager<InstanceT> : public kiln::Behaviour,
                                   public IObjectDestroyer<InstanceT>,
                                   public InitialisationProxy::ITarget {
    using ThisType = InstanceManager<InstanceT>;
    KILN_COMPONENT(InstanceManager, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[InstanceManager] ";
    static void Reflect(kiln::TypeBuilder<ThisType>& type) {
        type.Field("_initType", &ThisType::_initType).Field("_prefabPool", &ThisType::_prefabPool);
    }

    /// The node by which an instance sits in its manager's list; the
    /// instance owns it. A node that dies while listed leaves the list.
    class InstanceListNode final : public detail::PoolNode {
    public:
        InstanceT* Value() const { return _instance.Get(); }
        InstanceListNode* Next() const { return static_cast<InstanceListNode*>(nextNode()); }

    private:
        friend class InstanceManager<InstanceT>;
        kiln::Ref<InstanceT> _instance;
    };

    /// What the instances implement.
    class IInstance {
    public:
        virtual ~IInstance() = default;
        virtual InstanceListNode& _pInstanceListNode() = 0;
        /// Set to the manager at creation, cleared (absent) at destruction.
        virtual void _pInstanceDestroyer(kiln::Ref<IObjectDestroyer<InstanceT>> destroyer) = 0;
        virtual void OnInstanceCreated() = 0;
        virtual void OnDestroyInstance() = 0;
    };

    /// A walk over the live instances, oldest first; it reads the next node
    /// before handing out the current instance, which may be destroyed.
    class InstanceRange {
    public:
        using Iterator = detail::PoolListIterator<InstanceListNode, InstanceT*>;
        explicit InstanceRange(const detail::PoolList& list) : _list(&list) {}
        Iterator begin() const { return Iterator(_list->firstNode()); }
        Iterator end() const { return Iterator(nullptr); }
        int Count() const { return _list->count(); }

    private:
        const detail::PoolList* _list;
    };

    InstanceRange _pInstances() const { return InstanceRange(_activeList); }

    /// Uses another pool. When already set up, warns "[InstanceManager]
    /// SetPrefabPool: Reinitializing prefab pool" and follows the new pool's
    /// events (the old pool keeps the manager's listeners).
    void SetPrefabPool(PrefabPool* newPrefabPool) {
        if (_prefabPool.IsSame(newPrefabPool)) return;
        _prefabPool = newPrefabPool;
        if (!_isInitialized) return;
        detail::LogReinitializingPool();
        HookUpPool();
    }
    void Initialize() {
        if (_initType == EInitializeType::MANUAL) SetUp();
        else detail::LogUnexpectedInitType(_initType);
    }

    // IObjectDestroyer: how an instance removes itself.
    void DestroyObject(InstanceT* obj) override { DestroyInstance(obj); }

    // InitialisationProxy::ITarget
    InitialisationState _pInitialisationState() const override { return _initState; }
    void _pInitialisationState(InitialisationState state) override { _initState = state; }
    void OnStartInitialising() override {
        if (_initType == EInitializeType::INIT_FACADE) {
            _initState = InitialisationState::INITIALISING;
            SetUp();
        }
        _initState = InitialisationState::FINISHED;
    }
    InitialisationState OnUpdateInitialising() override { return _initState; }

    EInitializeType _initType = EInitializeType::AWAKE;
    kiln::Ref<PrefabPool> _prefabPool;

protected:
    InstanceManager() = default;

    void Awake() override {
        if (_initType == EInitializeType::AWAKE) SetUp();
    }
    void Start() override {
        if (_initType == EInitializeType::START) SetUp();
    }

    virtual void OnInitializeManager() {}
    virtual void OnManagerInitialized() {}
    virtual void OnInstanceCreated(InstanceT* inst) { (void)inst; }
    virtual void OnDestroyInstance(InstanceT* inst) { (void)inst; }
    virtual void OnSetInstanceStateAllocated(InstanceT* inst) { inst->gameObject().SetActive(true); }
    virtual void OnSetInstanceStateFree(InstanceT* inst) { inst->gameObject().SetActive(false); }

    const detail::PoolList& _pInstanceList() const { return _activeList; }

    /// A copy from the pool, listed, with this manager as its destroyer and
    /// told (manager hook first, then the instance); nullptr when the pool
    /// hands out nothing or the copy has no InstanceT.
    InstanceT* CreateInstance() {
        PrefabPool* pool = _prefabPool.Get();
        kiln::GameObject* copy = pool ? pool->AllocateFromPool(std::nullopt, std::nullopt, nullptr) : nullptr;
        InstanceT* instance = copy ? copy->GetComponent<InstanceT>() : nullptr;
        if (!instance) return nullptr;
        InstanceListNode& node = instance->_pInstanceListNode();
        _activeList.Remove(node);   // a reused copy moves to the back
        node._instance = instance;
        _activeList.PushBack(node);
        instance->_pInstanceDestroyer(kiln::Ref<IObjectDestroyer<InstanceT>>::FromInstanceID(GetInstanceID()));
        const kiln::Ref<InstanceT> handle = instance;
        OnInstanceCreated(instance);
        if (InstanceT* live = handle.Get()) live->OnInstanceCreated();
        return handle.Get();
    }
    /// Tells the instance, then the manager; unlists it, clears its
    /// destroyer and returns its object to the pool.
    void DestroyInstance(InstanceT* instance) {
        if (!instance) return;
        const kiln::Ref<InstanceT> handle = instance;
        instance->OnDestroyInstance();
        if (InstanceT* live = handle.Get()) OnDestroyInstance(live);
        InstanceT* live = handle.Get();
        if (!live) return;
        _activeList.Remove(live->_pInstanceListNode());
        live->_pInstanceDestroyer({});
        if (PrefabPool* pool = _prefabPool.Get()) pool->ReturnToPool(&live->gameObject());
    }
    void DestroyAllInstances() {
        for (InstanceT* instance : _pInstances())
            if (instance) DestroyInstance(instance);
    }

private:
    void SetUp() {
        if (_isInitialized) detail::LogReinitializing();
        OnInitializeManager();
        if (_prefabPool) HookUpPool();
        _isInitialized = true;
        OnManagerInitialized();
    }
    void HookUpPool() {
        PrefabPool* pool = _prefabPool.Get();
        if (!pool) return;
        const kiln::Ref<ThisType> self = this;
        _poolSubscriptions.push_back(pool->_OnSetInstanceStateAllocated.Subscribe([self](kiln::GameObject& copy) {
            ThisType* manager = self.Get();
            if (InstanceT* instance = copy.GetComponent<InstanceT>(); manager && instance)
                manager->OnSetInstanceStateAllocated(instance);
        }));
        _poolSubscriptions.push_back(pool->_OnSetInstanceStateFree.Subscribe([self](kiln::GameObject& copy) {
            ThisType* manager = self.Get();
            if (InstanceT* instance = copy.GetComponent<InstanceT>(); manager && instance) manager->OnSetInstanceStateFree(instance);
        }));
        pool->SafeInitialize();
    }

    bool _isInitialized = false;
    detail::PoolList _activeList;
    InitialisationState _initState = InitialisationState::WAITING_TO_START;
    // Listeners on pools' events; they end with the manager.
    std::vector<kiln::Subscription> _poolSubscriptions;
};

/// An InstanceManager that exists once: SingletonT is the concrete manager
/// class. Awake: when a live instance is registered, this manager destroys
/// its own object (at the end of the frame) and does nothing else; otherwise
/// it registers itself and sets up as its base does. OnDestroy clears the
/// registration when it holds this manager. The slot is cleared between
/// test worlds.
template <class SingletonT, class InstanceT>
class InstanceManager<SingletonT, InstanceT> : public InstanceManager<InstanceT> {
    using ThisType = InstanceManager<SingletonT, InstanceT>;
    using BaseType = InstanceManager<InstanceT>;
    KILN_COMPONENT(InstanceManager, BaseType);

public:
    static constexpr const char* LOG_TAG = "[InstanceManager] ";

    /// The registered manager, or nullptr. A loan for the current block.
    static SingletonT* _pInstance() { return _instance.Get(); }

protected:
    InstanceManager() = default;

    void Awake() override {
        if (_instance) {
            detail::DestroyObjectOf(*this);
            return;
        }
        _instance = static_cast<SingletonT*>(this);
        BaseType::Awake();
    }
    void OnDestroy() override {
        if (_instance.IsSame(this)) _instance.Reset();
    }

private:
    inline static kiln::StaticRef<SingletonT> _instance;
};

}  // namespace PelkoEngine
