#pragma once

namespace PelkoEngine {

/// Something that takes objects of its own making back (an instance manager).
/// Held by the objects as a kiln::Ref, so a destroyer that is gone reads as
/// absent.
template <class ObjectT>
class IObjectDestroyer {
public:
    virtual ~IObjectDestroyer() = default;
    virtual void DestroyObject(ObjectT* obj) = 0;
};

}  // namespace PelkoEngine
