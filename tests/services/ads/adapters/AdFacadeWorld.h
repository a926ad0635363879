/*
 * Builds the world that facade tests run in. The constructor sets up the clock object first and
 * the facade after it, then AddAdapter hangs adapters under the facade's object, and Record
 * collects the results that the facade hands back.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"
#include "services/ads/AdFacade.h"
#include "services/time/InternetTime.h"

#include <string>
#include <vector>

namespace ads_adapters_test {

/// A test world with an ad facade (over network time that answers the pinned
/// device clock) whose adapters the test adds as child objects.
struct AdFacadeWorld {
    AdFacadeWorld() {
        kiln::GameObject& clock = world.CreateObject("InternetTime");
        // The object stays inactive while the component is added and its two fields are set, so it
        // becomes active with its settings already in place.
        clock.SetActive(false);
        auto* internetTime = clock.AddComponent<PelkoEngine::InternetTime>();
        internetTime->_initType = PelkoEngine::EInitializeType::MANUAL;
        internetTime->_useDeviceTime = true;
        clock.SetActive(true);
        root = &world.CreateObject("AdFacade");
        facade = root->AddComponent<PelkoEngine::Ads::AdFacade>();
    }

    template <class T>
    T& AddAdapter(const std::string& name) {
        kiln::GameObject& child = world.CreateObject(name);
        child.transform().SetParent(&root->transform());
        return *child.AddComponent<T>();
    }

    PelkoEngine::Ads::DAdResultCallback Record() {
        // Appends to results through this, so the struct must outlive any callback still pending.
        return [this](PelkoEngine::Ads::EAdResult result) { results.push_back(result); };
    }

    // Declared first because the constructor creates the objects behind root and facade in it.
    kiln::test::World world;
    kiln::GameObject* root = nullptr;
    kiln::Ref<PelkoEngine::Ads::AdFacade> facade;
    std::vector<PelkoEngine::Ads::EAdResult> results;
};

}  // namespace ads_adapters_test
