#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kiln {

class TypeInfo;

using InstanceID = std::uint64_t;   // 0 is never a live object

/// Base of every engine object: scene objects, components and assets.
///
/// Each object gets an instance id at construction that is unique for the
/// whole run and never reused; Ref<T> handles find the object through it and
/// turn absent once it is destroyed. Objects are owned by the engine (scene
/// objects and their components) or by the resource store (assets); game code
/// never deletes them, it calls Destroy or DestroyImmediate.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    InstanceID GetInstanceID() const noexcept { return _instanceId; }

    const std::string& name() const noexcept { return _name; }
    virtual void SetName(std::string_view name) { _name = name; }

    /// The registered type of this object (the most derived registered class).
    virtual const TypeInfo& GetType() const;
    static const TypeInfo& StaticType();

    /// "Name (ShortTypeName)", the form used in logs.
    std::string ToString() const;

    /// False once destruction has begun (during its OnDisable and OnDestroy,
    /// when Refs still find it) and for an object marked by Destroy.
    bool IsAlive() const noexcept { return !_destroying; }

protected:
    friend class Engine;
    friend struct ObjectAccess;
    bool _destroying = false;

private:
    InstanceID _instanceId;
    std::string _name;
};

/// Destroys the object at the end of the current frame, or after `delaySeconds`
/// of game time. A scene object is destroyed with its children and
/// components; a component alone leaves its object. Null or already destroyed:
/// nothing. Allowed inside any hook.
void Destroy(Object* object, float delaySeconds = 0.0f);

/// Destroys the object at once: OnDisable then OnDestroy of every component,
/// children first. Do not call it on an object whose hook is running further
/// up the call stack unless that hook returns at once.
void DestroyImmediate(Object* object);

namespace detail {
/// The live object with this id, or nullptr once destroyed (or never made).
Object* FindLive(InstanceID instanceId) noexcept;
/// Number of live engine objects (all kinds).
std::size_t LiveObjectCount() noexcept;
[[noreturn]] void ThrowMissingReference(InstanceID instanceId, const char* typeName);
}  // namespace detail

}  // namespace kiln
