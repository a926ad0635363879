#pragma once

#include "engine/runtime/EngineContext.h"
#include "engine/core/Ref.h"

#include "foundation/init/InitialisationObject.h"

#include <string>

namespace kiln {
class Object;
}
class BooleanStateRequests;

/// A start-up job that shows one named screen in the main flow when it
/// starts, and finishes in the same call (without waiting for the show).
///
/// While any requester holds DisableAll, every ScreenFlowInit finishes
/// without showing anything, so that code that loaded the scene can show its
/// own screen. The switch is class-wide, arbitrated per requester (by
/// instance id), and lasts across scene loads until every requester has
/// called ReenableAll; it does not show anything by itself when released.
/// Without a registered screen facade the job logs "[ScreenFlowInit] Screen
/// Facade not found!" and finishes.
///
/// Editor-set fields: `_screenName`, `_doClearHistory` (the current screen is
/// pushed to the history otherwise), `_screenPrefabEditorOnly` (read by
/// nothing).
class ScreenFlowInit final : public InitialisationObject {
    KILN_COMPONENT(ScreenFlowInit, InitialisationObject);

public:
    static constexpr const char* LOG_TAG = "[ScreenFlowInit] ";

    static void Reflect(kiln::TypeBuilder<ScreenFlowInit>& type);

    /// Files `requester`'s hold (null: refused with an error).
    static void DisableAll(const kiln::Object* requester);
    /// Withdraws `requester`'s hold; the others stand.
    static void ReenableAll(const kiln::Object* requester);
    static bool _pIsDisableAll() { return _isDisableAll; }

protected:
    void startInitialising() override;

private:
    static BooleanStateRequests& DisableAddRequests();

    inline static kiln::ContextStatic<bool> _isDisableAll{false};   // one per run

    std::string _screenName;
    kiln::Ref<kiln::Object> _screenPrefabEditorOnly;
    bool _doClearHistory = false;
};
