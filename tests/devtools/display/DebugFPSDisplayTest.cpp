/*
 * Runs the frame rate display through its setup and then reads its text, first without a tracker
 * and then with one, at two settings for decimal places. It ends with the table that maps text
 * anchors to normalized screen positions, where y grows downwards from 0 at the top.
 */
#include "devtools/display/DebugFPSDisplay.h"

#include "devtools/profiler/FrameRateTracker.h"

#include "engine/core/GameObject.h"
#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DebugFPSDisplayTest, HidesItsRootAndFormatsTheTrackersRate) {
    kiln::test::World world;
    kiln::GameObject& root = world.CreateObject("FpsRoot");
    kiln::GameObject& holder = world.CreateObject("Fps");
    // The holder stays inactive while the component is added, so that the root can be assigned
    // before the creation code that hides it runs.
    holder.SetActive(false);
    DebugFPSDisplay& display = *holder.AddComponent<DebugFPSDisplay>();
    display._pUiRoot(&root);
    holder.SetActive(true);   // creation runs now
    EXPECT_FALSE(root.activeSelf());
    EXPECT_EQ(display._pCurrentFpsString(), "");   // no tracker: empty, not a crash

    auto tracker = std::make_shared<PelkoEngine::FrameRateTracker>();
    world.Step();
    tracker->Update();   // a fresh tracker measures 1 frame / 0.5 s at once
    display._pFrameRateTracker(tracker);
    EXPECT_EQ(display._pCurrentFpsString(), "2");
    display._pDecimalPlaces(2);
    EXPECT_EQ(display._pCurrentFpsString(), "2.00");
    EXPECT_EQ(DebugFPSDisplay::_sOnGuiTextPosNorm().at(kiln::TextAnchor::LowerRight).x, 1.0f);
    EXPECT_EQ(DebugFPSDisplay::_sOnGuiTextPosNorm().at(kiln::TextAnchor::LowerRight).y, 1.0f);
    EXPECT_EQ(DebugFPSDisplay::_sOnGuiTextPosNorm().at(kiln::TextAnchor::UpperCenter).x, 0.5f);
    EXPECT_EQ(DebugFPSDisplay::_sOnGuiTextPosNorm().at(kiln::TextAnchor::UpperCenter).y, 0.0f);
}

}  // namespace
