#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "foundation/init/InitialisationObject.h"

/// A start-up job that drives another component, so that classes with a
/// different base (the scene loader, service facades, instance managers) can
/// take part. The target is `_targetScript` (editor-set) seen as an ITarget.
///
/// Awake:
///   1. `_targetScript` set but not an ITarget: the error "[InitialisationProxy]
///      Target script '<text form>' does not implement ITarget interface", and
///      the proxy does not join the queue (it cannot block completion);
///   2. otherwise the target's state is set to WAITING_TO_START and the proxy
///      joins the queue (without any target it joins but never starts).
/// OnDestroy sets the target's state to FINISHED, then leaves the queue.
class InitialisationProxy : public InitialisationObject {
    KILN_COMPONENT(InitialisationProxy, InitialisationObject);

public:
    static constexpr const char* LOG_TAG = "[InitialisationProxy] ";
    static void Reflect(kiln::TypeBuilder<InitialisationProxy>& type);

    /// What a proxied component implements.
    class ITarget {
    public:
        virtual ~ITarget() = default;
        /// Storage the target keeps for the proxy's progress.
        virtual InitialisationState _pInitialisationState() const = 0;
        virtual void _pInitialisationState(InitialisationState state) = 0;
        /// Start the work: set INITIALISING, or FINISHED when done at once.
        /// Leaving WAITING_TO_START means "ask again next frame".
        virtual void OnStartInitialising() = 0;
        /// Every frame while running, first in the frame of the start;
        /// FINISHED ends the job.
        virtual InitialisationState OnUpdateInitialising() = 0;
    };

    kiln::Ref<kiln::Component> _targetScript;

protected:
    void Awake() override;
    void OnDestroy() override;
    void startInitialising() override;
    InitialisationState updateInitialisation() override;

    /// The driven component; taken from _targetScript in Awake. A subclass may
    /// set it (to a component) before Awake runs instead.
    kiln::Ref<ITarget> _target;
};
