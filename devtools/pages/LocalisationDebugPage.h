#pragma once

/// The localisation facade's debug page "LOCALISATION FACADE": switches for
/// SHOW_LOCALISATION_NODES and DO_OVERRIDE_TEXT_COLOUR, a "LANGUAGES" page
/// ("System" clears the forced language, then one button per available
/// code) and the info text "Lang: " + the current code. It lives here, above
/// the services, because it is built from the debug menu. Nothing registers
/// it by default. Main thread only.
class LocalisationDebugPage final {
public:
    LocalisationDebugPage() = delete;

    /// Builds and registers the page once (while
    /// LocalisationFacade::_sIsDebugMenuAdded is clear, which it then sets).
    static void AddDebugMenu();
    /// When the page was added: unregisters "LOCALISATION FACADE" and adds a
    /// fresh one (so a new language list shows).
    static void RefreshDebugMenu();
};
