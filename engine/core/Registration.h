#pragma once

#include "engine/core/TypeInfo.h"

#include <cstdint>
#include <memory>
#include <type_traits>

namespace kiln {

/// Lists the editor-set fields of a registered class, inside its static
/// `Reflect` function:
///
///     static void Reflect(kiln::TypeBuilder<GameController>& type) {
///         type.Field("_lives", &GameController::_lives);
///     }
///
/// Field bodies live in engine/core/FieldCodec.h; include it where Reflect is
/// defined (usually the class's .cpp).
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}
    TypeBuilder(const TypeBuilder&) = delete;

    template <class M, class C>
    TypeBuilder& Field(const char* name, M C::*member, FieldFlags flags = FieldFlags::None);

    TypeInfo& info() { return _info; }

private:
    TypeInfo& _info;
};

class Behaviour;

namespace detail {

// The class a hook's member pointer belongs to: Behaviour unless overridden.
template <class M>
struct HookOwner;
template <class C, class R, class... A>
struct HookOwner<R (C::*)(A...)> {
    using type = C;
};
template <class M>
constexpr std::uint32_t HookBit(std::uint32_t bit) {
    return std::is_same_v<typename HookOwner<M>::type, Behaviour> ? 0u : bit;
}

template <class T>
concept HasReflect = requires(TypeBuilder<T>& builder) { T::Reflect(builder); };

/// An instance of a class template (of type parameters).
template <class T>
struct IsTemplateInstance : std::false_type {};
template <template <class...> class Template, class... Args>
struct IsTemplateInstance<Template<Args...>> : std::true_type {};

template <class T, class Base>
const TypeInfo& RegisterType(const char* writtenName) {
    static_assert(std::is_base_of_v<Base, T>, "KILN_COMPONENT: the second argument must be the direct base class");
    TypeInfo& info = AddType(writtenName, &Base::StaticType(), typeid(T), IsTemplateInstance<T>::value);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.SetFactory([] { return std::unique_ptr<Object>(new T()); });
    if constexpr (HasReflect<T>) {
        TypeBuilder<T> builder(info);
        T::Reflect(builder);
    }
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        namespace H = OverriddenHook;
        info.SetOverriddenHooks(HookBit<decltype(&T::OnTriggerEnter)>(H::TriggerEnter) |
                                HookBit<decltype(&T::OnTriggerStay)>(H::TriggerStay) |
                                HookBit<decltype(&T::OnTriggerExit)>(H::TriggerExit) |
                                HookBit<decltype(&T::OnCollisionEnter)>(H::CollisionEnter) |
                                HookBit<decltype(&T::OnCollisionStay)>(H::CollisionStay) |
                                HookBit<decltype(&T::OnCollisionExit)>(H::CollisionExit) |
                                HookBit<decltype(&T::OnGUI)>(H::OnGUI) |
                                HookBit<decltype(&T::OnDrawGizmos)>(H::DrawGizmos) |
                                HookBit<decltype(&T::FixedUpdate)>(H::FixedUpdate) |
                                HookBit<decltype(&T::Update)>(H::Update) |
                                HookBit<decltype(&T::LateUpdate)>(H::LateUpdate));
    }
    return info;
}

}  // namespace detail
}  // namespace kiln

/// Registers a component or data-asset class with the type registry, once, at
/// start-up: its short and full name, its base (checked at compile time), a
/// factory when it is concrete, the fields its static `Reflect` lists and, for
/// a behaviour, which contact, GUI, gizmo and per-frame hooks it overrides (the registering
/// template is a friend, to see overrides declared protected or private).
/// Put it first in the class body; it leaves the access at private. The base
/// may be a template instance (commas allowed).
///
/// The names are the first argument as written: write the class's name with
/// its namespaces and enclosing classes, from the global namespace, leaving
/// out only `kiln::` (engine types read as the engine's own):
///     KILN_COMPONENT(PelkoEngine::Ads::AdFacade, kiln::Behaviour)   // "PelkoEngine.Ads.AdFacade", short "AdFacade"
///     KILN_COMPONENT(Rigidbody, Component)                          // in namespace kiln: "Rigidbody"
/// The argument must name this very class (checked at compile time). A class
/// template writes its own name (with or without parameters); its instances
/// are found by C++ type only, never by name. See TypeRegistry for duplicates.
#define KILN_COMPONENT(Type, ...)                                                          \
public:                                                                                    \
    using Super = __VA_ARGS__;                                                             \
    friend const ::kiln::TypeInfo& ::kiln::detail::RegisterType<Type, __VA_ARGS__>(const char*); \
    static const ::kiln::TypeInfo& StaticType() {                                          \
        static const ::kiln::TypeInfo& kilnType = ::kiln::detail::RegisterType<Type, __VA_ARGS__>(#Type); \
        return kilnType;                                                                   \
    }                                                                                      \
    const ::kiln::TypeInfo& GetType() const override {                                     \
        static_assert(std::is_same_v<std::remove_cvref_t<decltype(*this)>, Type>,            \
                      "KILN_COMPONENT: the first argument must name this class");          \
        (void)_kilnRegistered;                                                             \
        return StaticType();                                                               \
    }                                                                                      \
                                                                                           \
private:                                                                                   \
    inline static const ::kiln::TypeInfo* const _kilnRegistered = &StaticType()
