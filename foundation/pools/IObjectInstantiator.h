#pragma once

namespace kiln {
class Object;
}

namespace PelkoEngine {

/// A source of scene objects that can take them back: a template pool, which
/// recycles copies, or a BasicPrefabInstantiator, which makes and destroys
/// them. Implemented by components; main thread only.
class IObjectInstantiator {
public:
    virtual ~IObjectInstantiator() = default;

    /// A scene object, or nullptr when none can be had. A loan for the
    /// current block.
    virtual kiln::Object* CreateInstance() = 0;
    /// Takes back (or destroys) an object this source handed out.
    virtual void DestroyInstance(kiln::Object* object) = 0;
    /// True when CreateInstance may hand out an object that is still live
    /// (a pool that reuses its oldest copy).
    virtual bool _pCanReuseInstances() const = 0;
};

}  // namespace PelkoEngine
