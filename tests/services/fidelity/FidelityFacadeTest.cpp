/*
 * Checks the start-up job that scores the device, decides whether it is low-fidelity, and applies
 * the quality level and frame rate to match. Tests set the facade's fields first, then either call
 * OnStartInitialising() directly or run the job through a proxy, as a scene would. The decision is
 * stored, and later calls such as ApplyCameraSettings() act on it. Every case gets a newly built
 * world with its own settings, so one case's quality level does not leak into the next.
 */
#include "services/fidelity/FidelityFacade.h"

#include "foundation/init/InitialisationFacade.h"
#include "foundation/init/InitialisationProxy.h"

#include "engine/platform/QualitySettings.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/scene/SceneManager.h"
#include "engine/test/World.h"
#include "tests/engine/scene/TempContent.h"

#include <gtest/gtest.h>

#include <string>

namespace {

kiln::DeviceInfo Device(int processors, int systemMemory, int graphicsMemory) {
    kiln::DeviceInfo info;
    info.processorCount = processors;
    info.systemMemorySize = systemMemory;
    info.graphicsMemorySize = graphicsMemory;
    return info;
}

// Both devices sit exactly on benchmark rows, so their three measures agree and the mean has no
// fraction to truncate.
const kiln::DeviceInfo kStrongPhone = Device(8, 3000, 1024);   // 1000
const kiln::DeviceInfo kWeakPhone = Device(4, 2000, 512);      // 500

// Two quality levels that differ in an expensive value (anti-aliasing) and a
// cheap one (shadow distance); the project starts on "Full".
struct FidelityWorld {
    FidelityWorld() {
        // The default level is an index into this list, so 1 means "Full" and a switch to "Lite"
        // shows up as 0. The settings must be written before Initialise() so that it finds them.
        content.WriteSettings({"Boot"},
                              R"("qualityLevels": [)"
                              R"({"name": "Lite", "antiAliasing": 0, "shadowDistance": 10},)"
                              R"({"name": "Full", "antiAliasing": 4, "shadowDistance": 80}],)"
                              R"("defaultQualityLevel": 1)");
        kiln::SceneManager::Initialise();
    }
    FidelityFacade& AddFacade(const kiln::DeviceInfo& device) {
        // The override is set before the facade exists, so no measurement can pick up the real
        // machine.
        kiln::SystemInfo::SetOverride(device);
        return *world.CreateObject("Fidelity").AddComponent<FidelityFacade>();
    }
    // The facade's job run as the boot scene runs it: through a proxy.
    void RunJobThroughProxy(FidelityFacade& facade) {
        kiln::GameObject& go = world.CreateObject("FidelityJob");
        // The proxy must have its target before it wakes, so its object stays inactive until the
        // field is set.
        go.SetActive(false);
        go.AddComponent<InitialisationProxy>()->_targetScript = &facade;
        go.SetActive(true);
        world.Step(1);
    }

    // Declared before the world and therefore destroyed after it, so the content is still there
    // while the world shuts down.
    kiln::test::TempContent content;
    kiln::test::World world;
};

TEST(FidelityFacadeTest, JobMeasuresOnceSetsFrameRateAndFinishesInTheStepThatStartsIt) {
    FidelityWorld w;
    FidelityFacade& facade = w.AddFacade(kStrongPhone);
    facade._targetFrameRate = 45;
    EXPECT_TRUE(facade._pIsLowFidelity()) << "unmeasured reads as low-fidelity";
    // -1 marks "not measured", which keeps it distinct from a real score of 0.
    EXPECT_EQ(facade.GetDeviceScore(), -1);

    w.RunJobThroughProxy(facade);
    EXPECT_EQ(facade._pInitialisationState(), InitialisationState::FINISHED);
    // This is the only job, so its end must also complete the start-up facade.
    EXPECT_TRUE(InitialisationFacade::_pInstance()->_pHasFinished());
    EXPECT_EQ(facade.GetDeviceScore(), 1000);
    EXPECT_FALSE(facade._pIsLowFidelity());
    EXPECT_EQ(kiln::Application::targetFrameRate(), 45);

    // A new measurement would give 500 and could flip the answer, so an unchanged result shows
    // that the stored decision is used.
    kiln::SystemInfo::SetOverride(kWeakPhone);
    w.world.Step(2);
    EXPECT_FALSE(facade._pIsLowFidelity()) << "the decision is fixed at start-up";
}

// The score is expected as an integer, and the device counts as low-fidelity when that integer is
// below the threshold or when the flag forces it.
struct DecisionCase {
    const char* name;
    kiln::DeviceInfo device;
    int threshold;
    bool force;
    int expectedScore;
    bool expectedLow;
};

// The 767 row shows the truncation: graphics scores 500 + 255/512 * 500, about 749.02, and the
// mean with 750 and 750 is about 749.67. Cut to 749 it falls below 750; rounded it would reach 750
// and count as strong. The forced row still reports 1000, so forcing changes the decision and not
// the score.
const DecisionCase kDecisions[] = {
    {"strong phone", kStrongPhone, 750, false, 1000, false},
    {"weak phone", kWeakPhone, 750, false, 500, true},
    {"exactly at the threshold is not below it", Device(6, 2500, 768), 750, false, 750, false},
    {"a fraction below the threshold truncates down", Device(6, 2500, 767), 750, false, 749, true},
    {"scene-set threshold", kWeakPhone, 500, false, 500, false},
    {"forced on a strong phone", kStrongPhone, 750, true, 1000, true},
};

TEST(FidelityFacadeTest, DecidesFromTheTruncatedScoreTheThresholdAndTheForcedFlag) {
    for (const DecisionCase& c : kDecisions) {
        SCOPED_TRACE(c.name);
        FidelityWorld w;
        FidelityFacade& facade = w.AddFacade(c.device);
        facade._lowFidelityThreshold = c.threshold;
        facade._isForceLowFidelity = c.force;
        // Called directly, with no frame stepped, so measuring and deciding must be complete when
        // it returns.
        facade.OnStartInitialising();
        EXPECT_EQ(facade.GetDeviceScore(), c.expectedScore);
        EXPECT_EQ(facade._pIsLowFidelity(), c.expectedLow);
        // _targetFrameRate is left untouched in these cases, so the default rate has to be
        // applied.
        EXPECT_EQ(kiln::Application::targetFrameRate(), FidelityFacade::TARGET_FRAME_RATE_DEFAULT);
    }
}

// Level and anti-aliasing are checked separately because a switch without expensive changes moves
// the level and leaves anti-aliasing as it was.
struct QualityCase {
    const char* name;
    kiln::DeviceInfo device;
    bool force;
    const char* quality;
    bool full;
    int expectedLevel;
    int expectedAntiAliasing;
    int expectedWarnings;
};

// The second row ends on level 0 with anti-aliasing still 4, from "Full"; the third applies "Lite"
// completely and drops it to 0. Rows expecting level 1 are those where no switch happens.
const QualityCase kQualityCases[] = {
    {"strong phone keeps its level", kStrongPhone, false, "Lite", true, 1, 4, 0},
    {"weak phone switches without expensive changes", kWeakPhone, false, "Lite", false, 0, 4, 0},
    {"weak phone switches with expensive changes", kWeakPhone, false, "Lite", true, 0, 0, 1},
    {"forced switch whatever the score", kStrongPhone, true, "Lite", true, 0, 0, 1},
    {"already on the level: nothing", kWeakPhone, false, "Full", true, 1, 4, 0},
    {"empty name: no switch", kWeakPhone, false, "", true, 1, 4, 0},
};

TEST(FidelityFacadeTest, LowFidelityDeviceSwitchesToTheNamedQualityLevel) {
    for (const QualityCase& c : kQualityCases) {
        SCOPED_TRACE(c.name);
        FidelityWorld w;
        // Capturing starts before the job runs, so that the warning it may log is counted.
        kiln::test::LogCapture log;
        FidelityFacade& facade = w.AddFacade(c.device);
        facade._isForceLowFidelity = c.force;
        facade._lowFidelityQuality = c.quality;
        facade._isApplyFullLoFiQualitySettings = c.full;
        facade.OnStartInitialising();
        EXPECT_EQ(kiln::QualitySettings::GetQualityLevel(), c.expectedLevel);
        EXPECT_EQ(kiln::QualitySettings::antiAliasing(), c.expectedAntiAliasing);
        // Shadow distance is a cheap value, so both kinds of switch must bring it down to 10.
        if (c.expectedLevel == 0) {
            EXPECT_EQ(kiln::QualitySettings::shadowDistance(), 10.0f);
        }
        EXPECT_EQ(log.Count(kiln::LogType::Warning,
                            "[FidelityFacade] Changing quality to 'Lite', including expensive changes"),
                  c.expectedWarnings);
    }
}

TEST(FidelityFacadeTest, UnknownQualityNameIsReportedAndTheRestStillApplies) {
    FidelityWorld w;
    kiln::test::LogCapture log;
    FidelityFacade& facade = w.AddFacade(kWeakPhone);
    facade._lowFidelityQuality = "lite";   // names match case-sensitively
    facade._targetFrameRate = 30;
    w.RunJobThroughProxy(facade);
    // The failed lookup logs one error and leaves level 1 in place. Score, frame rate and
    // completion are checked after it to show that the job carries on past the error.
    EXPECT_EQ(log.Count(kiln::LogType::Error, "[FidelityFacade] Failed to find quality settings: lite"), 1);
    EXPECT_EQ(kiln::QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(facade.GetDeviceScore(), 500);
    EXPECT_EQ(kiln::Application::targetFrameRate(), 30);
    EXPECT_EQ(facade._pInitialisationState(), InitialisationState::FINISHED) << "the job never fails";
}

TEST(FidelityFacadeTest, CameraFarClipChangesOnlyOnLowFidelityDevicesWithAPositiveValue) {
    struct Case {
        const char* name;
        kiln::DeviceInfo device;
        float farClip;
        float expected;
    };
    // 1000 is the far clip a new camera starts with, so the last two rows mean "left alone". A
    // value of 0 stands for "not set" and must not reach the camera.
    const Case cases[] = {
        {"low fidelity", kWeakPhone, 150.0f, 150.0f},
        {"no value set", kWeakPhone, 0.0f, 1000.0f},
        {"strong phone", kStrongPhone, 150.0f, 1000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FidelityWorld w;
        FidelityFacade& facade = w.AddFacade(c.device);
        facade._lowFidelityCameraFarClip = c.farClip;
        facade.OnStartInitialising();
        // The camera is created after the job has run, so its settings have to come from the
        // stored decision when ApplyCameraSettings() is called.
        auto* camera = w.world.CreateObject("Camera").AddComponent<kiln::Camera>();
        facade.ApplyCameraSettings(camera);
        // A null camera must be accepted and must leave the first camera's value unchanged.
        facade.ApplyCameraSettings(nullptr);
        EXPECT_FLOAT_EQ(camera->farClipPlane(), c.expected);
    }
}

// The layout the boot scene uses: the facade on its own root object (kept
// across scene loads) and its job as a numbered child of the start-up facade.
TEST(FidelityFacadeTest, BootSceneLayoutRunsTheJobAndKeepsTheDecisionAcrossScenes) {
    kiln::test::TempContent content;
    kiln::test::World world;
    // Here the levels are given by name alone. Starting on "High" makes "Low" at the end proof
    // that the job switched.
    content.WriteSettings({"Boot", "Race"}, R"("qualityLevels": ["Low", "High"], "defaultQualityLevel": 1)");
    kiln::SceneManager::Initialise();
    // The proxy refers to object 3, which is listed after it, so the reference has to resolve
    // whatever the order of objects. The threshold of 750 lies above the weak phone's 500, which
    // makes the decision low-fidelity.
    content.WriteScene("Boot", R"({"objects": [
        {"id": 1, "name": "InitialisationFacade",
         "components": [{"type": "InitialisationFacade", "fields": {"_orderByNumberPrefix": true}}]},
        {"id": 2, "name": "3 Fidelity", "parent": 1,
         "components": [{"type": "InitialisationProxy", "fields": {"_targetScript": {"ref": 3, "component": "FidelityFacade"}}}]},
        {"id": 3, "name": "FidelityFacade",
         "components": [{"type": "FidelityFacade", "fields": {"_lowFidelityThreshold": 750, "_lowFidelityQuality": "Low",
                         "_isApplyFullLoFiQualitySettings": false, "_lowFidelityCameraFarClip": 0,
                         "_isForceLowFidelity": false, "_targetFrameRate": 60}}]}
    ]})");
    content.WriteScene("Race", R"({"objects": []})");
    // Set before the scene loads, because the job measures the device during the boot steps.
    kiln::SystemInfo::SetOverride(kWeakPhone);
    kiln::test::LogCapture log;

    ASSERT_TRUE(kiln::SceneManager::LoadScene("Boot"));
    world.Step(2);
    FidelityFacade* facade = FidelityFacade::_pInstance();
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(facade->_pInitialisationState(), InitialisationState::FINISHED);
    EXPECT_TRUE(facade->_pIsLowFidelity());
    // Looks the level up by name, so the check does not depend on its position in the list.
    EXPECT_EQ(kiln::QualitySettings::names()[kiln::QualitySettings::GetQualityLevel()], "Low");
    EXPECT_EQ(kiln::Application::targetFrameRate(), 60);

    ASSERT_TRUE(kiln::SceneManager::LoadScene("Race"));
    world.Step(1);
    // "Race" contains no objects, and comparing pointers rules out a newly created facade that has
    // lost the measurement.
    EXPECT_EQ(FidelityFacade::_pInstance(), facade) << "the measured facade outlives the boot scene";
}

}  // namespace
