/*
 * Shows one named screen at start-up unless a class-wide switch is on, and manages that switch.
 * DisableAll and ReenableAll send requests to a shared arbiter, which writes the outcome to
 * _isDisableAll. The job reads that flag once as it starts, so a hold filed later has no effect on
 * it.
 */
#include "presentation/screens/ScreenFlowInit.h"

#include "engine/core/FieldCodec.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"

#include "foundation/singletons/Facades.h"
#include "foundation/state/BooleanStateRequests.h"
#include "presentation/screens/ScreenFacade.h"
#include "engine/runtime/EngineContext.h"

void ScreenFlowInit::Reflect(kiln::TypeBuilder<ScreenFlowInit>& type) {
    type.Field("_screenName", &ScreenFlowInit::_screenName)
        .Field("_screenPrefabEditorOnly", &ScreenFlowInit::_screenPrefabEditorOnly)
        .Field("_doClearHistory", &ScreenFlowInit::_doClearHistory);
}

BooleanStateRequests& ScreenFlowInit::DisableAddRequests() {
    // The two lambdas tie the arbiter to _isDisableAll, with false as the state when nobody asks
    // for anything.
    static kiln::ContextSlot<BooleanStateRequests> requests([] {
        return new BooleanStateRequests([](bool value) { _isDisableAll = value; },
                                        [] { return static_cast<bool>(_isDisableAll); }, false,
                                        BooleanStateRequests::ERequestField::SOURCE);
    });
    return requests.Get();
}

void ScreenFlowInit::DisableAll(const kiln::Object* requester) {
    DisableAddRequests().RequestState(true, requester, BooleanStateRequests::DEFAULT_PRIORITY, true);
}

void ScreenFlowInit::ReenableAll(const kiln::Object* requester) {
    DisableAddRequests().RequestState(false, requester, BooleanStateRequests::DEFAULT_PRIORITY, true);
}

void ScreenFlowInit::startInitialising() {
    _currentState = InitialisationState::INITIALISING;
    // A disabled job skips the facade lookup too, so it logs no error when there is no facade.
    if (!_isDisableAll) {
        if (ScreenFacade* facade = Facades<ScreenFacade>::Instance().Get())
            facade->ShowScreen(_screenName, _doClearHistory, true);
        else
            kiln::Debug::LogError(std::string(LOG_TAG) + "Screen Facade not found!", this);
    }
    // Reached on all paths, including the disabled and the failed one, so this job can't hold up
    // the start-up sequence.
    _currentState = InitialisationState::FINISHED;
}
