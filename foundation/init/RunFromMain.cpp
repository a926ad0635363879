/*
 * Keeps one static flag that Awake sets; a query made before then returns false and logs a warning
 * each time.
 */
#include "foundation/init/RunFromMain.h"

#include "engine/runtime/Debug.h"
#include "engine/runtime/Engine.h"

#include <string>

namespace PelkoEngine {

void RunFromMain::TrackReset() {}

bool RunFromMain::_pDidRunFromMain() {
    TrackReset();
    if (!_didRunFromMain) kiln::Debug::LogWarning(std::string(LOG_TAG) + "Did not run from Main");
    return _didRunFromMain;
}

void RunFromMain::Awake() {
    TrackReset();
    _didRunFromMain = true;
}

}  // namespace PelkoEngine
