#include "engine/FrameOrder.h"

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixerOutput.h"
#include "engine/gui/detail/GuiContext.h"
#include "engine/nav/detail/NavWorld.h"
#include "engine/net/detail/WebRequestPump.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/platform/detail/PlatformFrame.h"
#include "engine/render/FrameRenderer.h"
#include "engine/runtime/Time.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/detail/UiRegistry.h"

namespace kiln::detail {

namespace {

using Phase = Engine::Phase;

// The frame order of the modules, written once. Within a phase the hooks run
// top to bottom; Engine.h documents this list, keep the two alike.
const ModuleHook kModuleHooks[] = {
    // Fixed step: animators in physics mode pose their bodies, then the
    // physics step moves them (with its trigger and collision callbacks).
    {Phase::FixedStep, "kiln.anim.physics", [] { Animator::EvaluateAll(true); }},
    {Phase::FixedStep, "kiln.physics", [] { PhysicsWorld::Get().Step(Time::fixedDeltaTime()); }},
    // Before Update: this frame's poses first, so Update and LateUpdate see
    // them and may override them; then the world's answers arrive.
    {Phase::BeforeUpdate, "kiln.anim.frame", [] {
         Animator::EvaluateAll(false);
         Animation::EvaluateAll();
     }},
    {Phase::BeforeUpdate, "kiln.nav", [] { NavWorld::Get().Tick(); }},
    {Phase::BeforeUpdate, "kiln.net", [] { WebRequestPump::Get().Pump(); }},
    {Phase::BeforeUpdate, "kiln.platform.android", &RunAndroidAnswers},
    {Phase::BeforeUpdate, "kiln.platform.ads", &RunAdMediationEvents},
    {Phase::BeforeUpdate, "kiln.platform.attribution", &RunAttributionAnswers},
    {Phase::BeforeUpdate, "kiln.platform.notifications", &RunNotificationDeliveries},
    {Phase::BeforeUpdate, "kiln.platform.social", &RunSocialAnswers},
    {Phase::BeforeUpdate, "kiln.platform.webpage", &RunWebPageMessages},
    // Render: the canvases are laid out once, then the cameras draw.
    {Phase::Render, "kiln.ui.canvases", [] { RunCanvasPass(false); }},
    {Phase::Render, "kiln.render", [] { FrameRenderer::RenderFrame(); }},
    {Phase::GUI, "kiln.gui", [] { GuiContext::Get().RunPass(); }},
    {Phase::Audio, "kiln.audio", [] { AudioMixerOutput::MixFrame(Time::unscaledDeltaTime()); }},
    // The frame's end: what the frame changed is written, then scene loads.
    {Phase::SceneLoads, "kiln.platform.notifications.write", &WriteNotificationsFile},
    {Phase::SceneLoads, "kiln.scene", &SceneManager::RunRequestedLoads},
};

}  // namespace

std::span<const ModuleHook> ModuleHooks() { return kModuleHooks; }

}  // namespace kiln::detail
