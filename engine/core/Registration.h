#pragma once

#include "engine/core/TypeInfo.h"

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

namespace detail {

template <class T>
concept HasReflect = requires(TypeBuilder<T>& builder) { T::Reflect(builder); };

template <class T, class Base>
const TypeInfo& RegisterType() {
    static_assert(std::is_base_of_v<Base, T>, "KILN_COMPONENT: the second argument must be the direct base class");
    TypeInfo& info = AddType(FullTypeName(typeid(T)), &Base::StaticType(), typeid(T));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.SetFactory([] { return std::unique_ptr<Object>(new T()); });
    if constexpr (HasReflect<T>) {
        TypeBuilder<T> builder(info);
        T::Reflect(builder);
    }
    return info;
}

}  // namespace detail
}  // namespace kiln

/// Registers a component or data-asset class with the type registry, once, at
/// start-up: its short and full name, its base (checked at compile time), a
/// factory when it is concrete, and the fields its static `Reflect` lists.
/// Put it first in the class body; it leaves the access at private. The base
/// may be a template instance (commas allowed).
#define KILN_COMPONENT(Type, ...)                                                          \
public:                                                                                    \
    using Super = __VA_ARGS__;                                                             \
    static const ::kiln::TypeInfo& StaticType() {                                          \
        static const ::kiln::TypeInfo& kilnType = ::kiln::detail::RegisterType<Type, __VA_ARGS__>(); \
        return kilnType;                                                                   \
    }                                                                                      \
    const ::kiln::TypeInfo& GetType() const override {                                     \
        (void)_kilnRegistered;                                                             \
        return StaticType();                                                               \
    }                                                                                      \
                                                                                           \
private:                                                                                   \
    inline static const ::kiln::TypeInfo* const _kilnRegistered = &StaticType()
