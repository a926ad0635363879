/*
 * Builds two pages from plain buttons and lambdas: one loads scenes, the other reports on assets,
 * unloads unused ones and compares with saved snapshots. Results appear as information text on the
 * page or, for a saved snapshot, in the caption of its button. The scene page is returned for the
 * caller to register, whereas the asset page is registered here.
 */
#include "devtools/pages/DebugMenuBuiltInPages.h"

#include "engine/core/FindObjectsOfTypeAll.h"
#include "engine/core/Object.h"
#include "engine/platform/DeviceClock.h"
#include "engine/resources/Resources.h"
#include "engine/runtime/Application.h"
#include "engine/scene/ProjectSettings.h"
#include "engine/scene/SceneManager.h"

#include "devtools/assets/AssetLogger.h"
#include "devtools/menu/PelkoDebugMenuManager.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace DebugMenuBuiltInPages {

namespace {

int CountLoadedObjects() { return static_cast<int>(kiln::FindObjectsOfTypeAll(kiln::Object::StaticType()).size()); }

// Day-first like the report's file name, to the second.
std::string FormatTimeStamp(kiln::DeviceClock::LocalTime time) {
    using namespace std::chrono;
    // Rounding down to whole days leaves a time of day that is never negative, even for times
    // before the clock's epoch.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<seconds> clock{floor<seconds>(time - day)};
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d", unsigned(date.day()), unsigned(date.month()),
                  int(date.year()), int(clock.hours().count()), int(clock.minutes().count()), int(clock.seconds().count()));
    return text;
}

void AddSnapshotButtons(PelkoDebugMenu& page, int slot) {
    // Captions count slots from 1, the logger from 0: "Save snapshot 3" writes index 2.
    const int index = slot - 1;
    page.AddButton(std::make_shared<PelkoDebugMenuButton>(
        page,
        [slot, index] {
            // Runs at each caption refresh, so the new time appears straight after the press that
            // saved the snapshot.
            std::string caption = "Save snapshot " + std::to_string(slot);
            if (auto saved = AssetLogger::GetSavedSnapshot(index)) caption += "\n" + FormatTimeStamp(saved->_timeStamp);
            return caption;
        },
        [index] { AssetLogger::SaveSnapshot(index); }));
    PelkoDebugMenu* pagePtr = &page;  // the page owns the button, so it outlives every press
    page.AddButton("Diff with snapshot " + std::to_string(slot), [pagePtr, index] {
        const auto diff = AssetLogger::GetDiffWithSavedSnapshot(index);
        // Without a diff the text is emptied, so an earlier report does not stay on the page as if
        // it were the answer.
        pagePtr->SetInfoText(diff ? diff->ToString(true) : std::string());
    });
}

}  // namespace

std::shared_ptr<PelkoDebugMenu> MakeSceneLoaderMenu() {
    auto page = std::make_shared<PelkoDebugMenu>("SCENE LOADER");
    const int count = kiln::ProjectSettings::SceneCount();
    for (int buildIndex = 0; buildIndex < count; ++buildIndex) {
        // The index is captured by value, so each button keeps its own scene after the loop
        // variable is gone.
        page->AddButton(kiln::ProjectSettings::SceneNameByBuildIndex(buildIndex),
                        [buildIndex] { kiln::SceneManager::LoadScene(buildIndex, kiln::LoadSceneMode::Single); });
    }
    return page;
}

void AddAssetLoggerMenu() {
    auto page = std::make_shared<PelkoDebugMenu>("ASSET REPORT");
    // The lambdas hold a plain pointer because the page owns the buttons that own them; a shared
    // pointer would form a cycle and the page would never be freed.
    PelkoDebugMenu* pagePtr = page.get();
    page->AddButton("Show asset report", [pagePtr] { pagePtr->SetInfoText(AssetLogger::CreateSnapshot()->ToString(false)); });
    page->AddButton("Save asset report to file", [pagePtr] {
        std::string path;
        const std::string report = AssetLogger::CreateSnapshot()->ToString(false);
        if (AssetLogger::WriteReportFile(report, &path)) {
            pagePtr->SetInfoText("File saved to \"" + path + "\"");
            return;
        }
        // The write logged its own warning; the page must not claim success.
        path = kiln::Application::persistentDataPath() + "/" + AssetLogger::GetReportFileName(kiln::DeviceClock::LocalNow());
        pagePtr->SetInfoText("Failed to save file to \"" + path + "\"");
    });
    page->AddButton("Unload unused assets", [pagePtr] {
        // Must be counted before unloading, as the text shows the drop: 500 objects before and 480
        // after give 20.
        const int before = CountLoadedObjects();
        kiln::Resources::UnloadUnusedAssets();
        const int after = CountLoadedObjects();
        pagePtr->SetInfoText("Assets unloaded: " + std::to_string(before - after));
    });
    for (int slot = 1; slot <= 3; ++slot) AddSnapshotButtons(*page, slot);
    PelkoDebugMenuManager::RegisterRootDebugMenu(page);
}

}  // namespace DebugMenuBuiltInPages
