#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace kiln {

class EngineContext;

namespace detail {
class ObjectStore;
struct LiveTable;
struct EngineState;
/// The current context; nullptr before the first use and after a Shutdown.
/// A plain pointer: the engine runs on one thread.
extern EngineContext* gCurrentContext;
EngineContext& CreateCurrentContext();
}  // namespace detail

/// Everything one engine run owns: the object store and its id table, the
/// engine's own state (phase list, flags), and one slot per ContextSlot (the
/// modules' worlds, registries and class-wide game state). Engine::Initialise
/// and each kiln::test::World create it; Engine::Shutdown and ~World destroy
/// it, objects first, then the slots in the reverse order of their creation,
/// so no state outlives the run and nothing needs a reset between worlds.
/// Code that runs before Initialise (or outside any world) gets a context of
/// its own on first use; Initialise adopts it, a World replaces it.
class EngineContext {
public:
    EngineContext();
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    /// The current context, created on first use. One pointer load.
    static EngineContext& Current() {
        if (detail::gCurrentContext) [[likely]] return *detail::gCurrentContext;
        return detail::CreateCurrentContext();
    }
    static bool Exists() { return detail::gCurrentContext != nullptr; }
    /// Contexts that exist (at most one, the current, outside their teardown).
    static int LiveCount();
    /// Destroys the current context (if any); the next use creates a new one.
    static void DestroyCurrent();

    detail::ObjectStore& objects() { return *_objects; }
    detail::LiveTable& liveTable() { return *_liveTable; }
    detail::EngineState& engine() { return *_engine; }

    /// Slots holding a value in this context (for the emptiness checks).
    std::size_t slotCount() const { return _created.size(); }

    // The untyped side of ContextSlot.
    void* FindSlot(std::uint32_t index) const {
        return index < _slots.size() ? _slots[index].value : nullptr;
    }
    /// Stores a new value for slot `index`; returns it.
    void* AdoptSlot(std::uint32_t index, void* value, void (*destroy)(void*));

private:
    struct Slot {
        void* value = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    void DestroySlots();

    std::unique_ptr<detail::LiveTable> _liveTable;
    std::unique_ptr<detail::ObjectStore> _objects;
    std::unique_ptr<detail::EngineState> _engine;
    std::vector<Slot> _slots;               // by slot index
    std::vector<std::uint32_t> _created;    // indices in creation order
};

namespace detail {
std::uint32_t NextContextSlotIndex();
}

/// Class-wide state that belongs to one engine run: a value of T created on
/// first use in the current context and destroyed with it. Declare it where
/// a process-lifetime static would be (a static member, a namespace-scope or
/// function-local static); Get() finds the current context's value.
///
///     kiln::ContextSlot<Registry> gRegistry;        // one Registry per run
///     Registry& R() { return gRegistry.Get(); }
template <class T>
class ContextSlot {
public:
    // Constant-initialised, so a slot may be used from any static initialiser;
    // its index is taken at the first use.
    constexpr ContextSlot() noexcept : _make(&MakeDefault) {}
    /// `make` builds the value (for types without a default constructor).
    constexpr explicit ContextSlot(T* (*make)()) noexcept : _make(make) {}
    ContextSlot(const ContextSlot&) = delete;
    ContextSlot& operator=(const ContextSlot&) = delete;

    T& Get() const {
        EngineContext& context = EngineContext::Current();
        if (void* value = context.FindSlot(_index)) [[likely]] return *static_cast<T*>(value);
        if (_index == 0) _index = detail::NextContextSlotIndex();
        T* made = _make();
        return *static_cast<T*>(context.AdoptSlot(_index, made, &Destroy));
    }
    T& operator*() const { return Get(); }
    T* operator->() const { return &Get(); }
    /// True when the current context holds a value (without creating one).
    bool HasValue() const { return EngineContext::Exists() && EngineContext::Current().FindSlot(_index); }

private:
    static T* MakeDefault() { return new T(); }
    static void Destroy(void* value) { delete static_cast<T*>(value); }

    T* (*_make)();
    mutable std::uint32_t _index = 0;   // 0: not used yet
};

/// A class-wide variable (a static data member or a namespace-scope static)
/// that belongs to the engine context: it starts at its initial value in each
/// run and reads and writes like the variable it replaces.
///
///     static inline kiln::ContextStatic<bool> _killSwitchRaised{false};
///     if (_killSwitchRaised) ...;  _killSwitchRaised = true;
template <class T>
class ContextStatic {
public:
    constexpr ContextStatic() noexcept = default;
    constexpr explicit ContextStatic(T initial) : _initial(std::move(initial)) {}
    ContextStatic(const ContextStatic&) = delete;

    T& Get() const {
        EngineContext& context = EngineContext::Current();
        if (void* value = context.FindSlot(_index)) [[likely]] return *static_cast<T*>(value);
        if (_index == 0) _index = detail::NextContextSlotIndex();
        T* made = nullptr;
        if constexpr (std::is_copy_constructible_v<T>) made = _initial ? new T(*_initial) : new T();
        else made = new T();
        return *static_cast<T*>(context.AdoptSlot(_index, made, &Destroy));
    }
    operator T&() const { return Get(); }
    T* operator->() const { return &Get(); }
    T& operator*() const { return Get(); }
    ContextStatic& operator=(const ContextStatic& other) {
        Get() = other.Get();
        return *this;
    }
    template <class U>
    ContextStatic& operator=(U&& value) {
        Get() = std::forward<U>(value);
        return *this;
    }
    friend bool operator==(const ContextStatic& a, const T& b) { return a.Get() == b; }

private:
    static void Destroy(void* value) { delete static_cast<T*>(value); }

    std::optional<T> _initial;
    mutable std::uint32_t _index = 0;   // 0: not used yet
};

}  // namespace kiln
