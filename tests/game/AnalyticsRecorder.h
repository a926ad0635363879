/*
 * Gives game tests an analytics back-end that keeps events as text in memory, together with the
 * setup that places it behind a real facade. A test calls Launch once in its world, lets the game
 * code send events through the facade, and then compares the recorded strings.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/test/World.h"
#include "foundation/init/InitialisationProxy.h"
#include "services/analytics/AnalyticsFacade.h"
#include "services/analytics/IAnalyticsSystem.h"

#include <cstdint>
#include <string>
#include <vector>

// An analytics back-end for game tests: records each event as text with the
// kind of every value ("LeveledUp {Level=int:2;}"), so a number sent as text
// or a bool sent as a number shows.
class AnalyticsRecorder final : public kiln::Behaviour, public PelkoEngine::Analytics::IAnalyticsSystem {
    KILN_COMPONENT(AnalyticsRecorder, kiln::Behaviour);

public:
    using AnalyticsDictionary = PelkoEngine::Analytics::AnalyticsDictionary;

    PelkoEngine::Analytics::EGlobalDataHandling _pGlobalDataHandling() const override {
        return PelkoEngine::Analytics::EGlobalDataHandling::SET_ONE;
    }
    // Completes before it returns, so the start-up of the facade never has to wait for this
    // back-end.
    bool Initialise(DOnComplete onComplete) override {
        onComplete();
        return true;
    }
    void SetGlobalData(const std::string&, const PelkoEngine::Analytics::AnalyticsValue&) override {}
    void SetAllGlobalData(const AnalyticsDictionary&) override {}
    // A missing dictionary is recorded as " null" and an empty one as " {}", so a test can tell
    // them apart.
    bool CustomEvent(const std::string& eventId, const AnalyticsDictionary* eventData) override {
        std::string text = eventId + (eventData ? " {" : " null");
        if (eventData) {
            for (const auto& [key, value] : *eventData) {
                text += key + "=";
                if (const bool* b = value.AsBool()) text += *b ? "bool:true" : "bool:false";
                else if (const std::int64_t* i = value.AsInt()) text += "int:" + std::to_string(*i);
                else if (const std::string* s = value.AsString()) text += "text:" + *s;
                else text += "other";
                text += ";";
            }
            text += "}";
        }
        events.push_back(text);
        return true;
    }

    // An initialised analytics facade in `world` whose one back-end is the
    // returned recorder (after one step).
    static AnalyticsRecorder* Launch(kiln::test::World& world) {
        kiln::GameObject& root = world.CreateObject("Analytics");
        // Kept inactive until the back-end is in the list, so the facade does not become active
        // with nothing to send to.
        root.SetActive(false);
        auto* facade = root.AddComponent<PelkoEngine::Analytics::AnalyticsFacade>();
        kiln::GameObject& backEnd = world.CreateObject("Recorder");
        backEnd.transform().SetParent(&root.transform(), false);
        auto* recorder = backEnd.AddComponent<AnalyticsRecorder>();
        facade->_mainEventSystems.push_back(&backEnd);
        root.SetActive(true);
        kiln::GameObject& job = world.CreateObject("AnalyticsJob");
        // Inactive for the same reason: the proxy must have its target before it becomes active.
        // The step below then lets the initialisation run.
        job.SetActive(false);
        job.AddComponent<InitialisationProxy>()->_targetScript = facade;
        job.SetActive(true);
        world.Step(1);
        return recorder;
    }

    // In order of arrival. Nothing here clears it, so a test that wants only later events has to
    // do so itself.
    std::vector<std::string> events;
};
