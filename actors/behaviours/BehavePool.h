#pragma once

#include "actors/behaviours/BehaveBase.h"

#include "engine/core/Ref.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class BrainActorBase;

/// Keeps every behaviour instance ever made, per kind, and hands free ones
/// out again, so pushing and popping allocates nothing once a kind has been
/// used. One class-wide pool, made on first use; it owns its slots and,
/// through them, the instances. Any brain may take any free instance. Each
/// test world starts with no pool. Main thread only.
///
/// Handed-out pointers are loans valid while the pool holds the instance
/// (until ClearBehavePool or the pool's end); brains keep them on their
/// stacks only while the slot is in use.
class BehavePool final {
public:
    /// One pool slot: a pooled instance and whether it is handed out.
    class BehaveData final {
    public:
        explicit BehaveData(std::unique_ptr<BehaveBase> instance) : _behaveInstance(std::move(instance)) {}
        BehaveData(BehaveData&&) = default;
        BehaveData& operator=(BehaveData&&) = default;
        /// As ResetAll.
        ~BehaveData() = default;

        /// In use, owned by `ownerBrain`.
        void StartUse(kiln::Ref<BrainActorBase> ownerBrain);
        /// Not in use; the instance is shut down (OnShutdown, not paused, no owner).
        void StopUse();
        /// Not in use; the instance is dropped.
        void ResetAll();
        bool IsInUse() const { return _inUse; }
        /// The instance; nullptr once dropped. A loan.
        BehaveBase* GetInstance() const { return _behaveInstance.get(); }

    private:
        bool _inUse = false;
        std::unique_ptr<BehaveBase> _behaveInstance;
    };

    /// The brain's behaviour factory: fills `outNew` with a new instance of
    /// `kind`, or leaves it empty for a kind it does not know.
    using BehaviourFactory = std::function<void(std::int32_t kind, std::unique_ptr<BehaveBase>& outNew)>;

    BehavePool() = default;
    BehavePool(const BehavePool&) = delete;
    BehavePool& operator=(const BehavePool&) = delete;
    /// ClearBehavePool, then the map goes.
    ~BehavePool();

    /// The pool, made with an empty map on the first call.
    static BehavePool& _pInstance();

    /// Hands out an instance of `kind` owned by `ownerBrain`:
    ///  1. outBehave = nullptr; kind USE_DEFAULT (1): stop, silently;
    ///  2. the kind gets a list when it has none;
    ///  3. the earliest free slot holding an instance is taken; else
    ///     `createBehaviour` makes one into a new slot at the end of the list;
    ///     when it makes nothing, the warning "BehavePool::GetBehaviour -
    ///     SETUP ISSUE behave failed to be created" is logged and nothing is
    ///     handed out;
    ///  4. the slot is in use, the instance's owner is `ownerBrain`.
    /// The brain passes its own CreateBehaviour as `createBehaviour`.
    void GetBehaviour(std::int32_t kind, BehaveBase*& outBehave, kiln::Ref<BrainActorBase> ownerBrain,
                      const BehaviourFactory& createBehaviour);
    /// Every in-use slot of `kind` whose instance has `idBehave` is freed and
    /// its instance shut down. Unknown kinds and ids, and free instances,
    /// change nothing.
    void FreeBehaviour(std::int32_t kind, std::int32_t idBehave);
    /// Whether a free slot of `kind` holds an instance; when true, that slot
    /// (the earliest) is the one the GetBehaviour in progress takes.
    bool FindExistingBehaviour(std::int32_t kind);
    /// Drops every instance; each kind keeps an empty list.
    void ClearBehavePool();

    /// The slots of `kind`, in the order made; nullptr for a kind never asked for.
    const std::vector<BehaveData>* GetSlots(std::int32_t kind) const;

private:
    std::map<std::int32_t, std::vector<BehaveData>> _behaves;
    int _foundSlot = -1;   // slot FindExistingBehaviour picked, for the GetBehaviour in progress
};
