#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include "foundation/pools/IObjectInstantiator.h"

namespace PelkoEngine {

/// An object source that makes a new copy of one template (`_prefab`,
/// editor-set: a kiln::Prefab or a scene object) for every request and
/// destroys what it is given back (at the end of the frame). Never hands out
/// a live object twice.
class BasicPrefabInstantiator final : public kiln::Behaviour, public IObjectInstantiator {
    KILN_COMPONENT(PelkoEngine::BasicPrefabInstantiator, kiln::Behaviour);

public:
    static constexpr const char* LOG_TAG = "[BasicPrefabInstantiator] ";
    static void Reflect(kiln::TypeBuilder<BasicPrefabInstantiator>& type);

    /// A new root copy at the template's own placement; nullptr without a
    /// template.
    kiln::Object* CreateInstance() override;
    /// Destroys a present object; nullptr does nothing.
    void DestroyInstance(kiln::Object* object) override;
    bool _pCanReuseInstances() const override { return false; }

    kiln::Ref<kiln::Object> _prefab;
};

}  // namespace PelkoEngine
