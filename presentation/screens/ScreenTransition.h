#pragma once

#include "engine/core/Ref.h"

#include "foundation/events/JobCounter.h"
#include "presentation/screens/IScreenTransitionManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ScreenBase;
class ScreenFlow;

/// One screen change inside one flow, reused by the flow for every change:
/// stage OUT exits the outgoing screen and its layers, stage IN shows the
/// incoming screen and its layers, then the flow's completion runs. Layers
/// both screens list (persistent layers) stay up and take part in neither
/// stage. IN begins once every exiting screen has reached its soft exit (the
/// end of its blocking tween outs), so the new screen may start while the old
/// one still plays non-blocking tween outs.
///
/// Stages: NULL -> OUT -> (NULL) -> IN -> NULL; NULL -> IN when there is no
/// outgoing screen. During OUT the change can be retargeted (Modify), during
/// IN cancelled (Cancel). Stage fields are updated before any callback runs,
/// so a completion may start the flow's next change at once.
///
/// Owned by its flow (shared, so late callbacks of screens find it gone
/// instead of dangling). Main thread only.
class ScreenTransition final : public IScreenTransitionManager, public std::enable_shared_from_this<ScreenTransition> {
    struct PassKey {};

public:
    static constexpr const char* LOG_TAG = "[ScreenTransition] ";

    enum class EStage : std::int32_t { NULL_ = 0, OUT = 1, IN = 2 };

    using DCallback = std::function<void()>;

    static std::shared_ptr<ScreenTransition> Create();
    explicit ScreenTransition(PassKey) {}
    ScreenTransition(const ScreenTransition&) = delete;
    ScreenTransition& operator=(const ScreenTransition&) = delete;

    /// A full change from `screenOut` (in the flow that shows it). No outgoing
    /// screen: the error "[ScreenTransition] Null screenOut", stage NULL, the
    /// completion never runs.
    void Init(ScreenBase* screenOut, ScreenBase* screenIn, DCallback onComplete);
    /// A change with no outgoing screen: only the IN stage runs.
    void Init(ScreenFlow* screenFlow, ScreenBase* screenIn, DCallback onComplete);
    /// Forgets everything; stage NULL. A screen still exiting then reports to
    /// a stage other than OUT and only an error results.
    void Reset();
    /// Only in OUT: a new incoming screen and completion (else an error).
    void Modify(ScreenBase* screenIn, DCallback onComplete);
    void Modify(ScreenBase* screenIn);
    /// Any stage: replaces the completion.
    void Modify(DCallback onComplete);
    void ModifyOnComplete(DCallback onComplete);
    /// Only in IN: the incoming screen and its layers exit at once without
    /// tweens and the completion is dropped (else an error).
    void Cancel();

    EStage _pCurrentStage() const { return _currStage; }
    ScreenBase* _pScreenOut() const { return _screenOut.Get(); }
    ScreenBase* _pScreenIn() const { return _screenIn.Get(); }
    /// The outgoing screen in OUT, the incoming one in IN, nullptr in NULL.
    ScreenBase* _pCurrentScreen() const;

    // IScreenTransitionManager: the block jobs count in the OUT stage only.
    void BeginExitScreenJob() override {}
    void EndExitScreenJob() override {}
    void BeginBlockNextScreenJob() override;
    void EndBlockNextScreenJob() override;

    static const char* StageName(EStage stage);

private:
    void FindPersistantLayers();
    bool IsPersistent(const ScreenBase& screen) const;
    void BeginStageOut();
    void EndStageOut(std::uint64_t serial);
    void BeginStageIn();
    void EndStageIn(std::uint64_t serial);
    void ModifyScreenIn(ScreenBase* screenIn);
    void CancelStageIn();
    void LogUnexpectedStage() const;

    std::weak_ptr<ScreenFlow> _screenFlow;
    kiln::Ref<ScreenBase> _screenOut;
    kiln::Ref<ScreenBase> _screenIn;
    std::vector<kiln::Ref<ScreenBase>> _keepLayers;
    DCallback _onComplete;
    EStage _currStage = EStage::NULL_;
    std::shared_ptr<PelkoEngine::JobCounter> _currJobs;
    // Bumped whenever a stage begins or is dropped: the end of an abandoned
    // stage's counter then finds itself stale and does nothing.
    std::uint64_t _stageSerial = 0;
};
