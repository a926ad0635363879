/*
 * Turns the argument list into a set of options in one left-to-right pass. An option that takes a
 * value consumes the next argument, checks it and stores it. The first failure sets the error text
 * and ends the pass with no result, so the caller gets either complete options or a message. A
 * repeated option overwrites its earlier value. Checking the data folder touches the disk and can
 * create the folder, so parsing has a side effect.
 */
#include "app/CommandLine.h"

#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <system_error>

namespace {

// The data folder must be one the run can keep its preferences and log in:
// an existing writable folder, or one that can be made. Anything else (a
// file, a device, a path under one, no permission) is refused up front
// rather than found out silently at the first write.
bool CheckDataDir(const std::string& folder, std::string& error) {
    namespace fs = std::filesystem;
    // With an error_code passed in, the filesystem calls below report failures through it instead
    // of throwing.
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (fs::exists(status) && !fs::is_directory(status)) {
        error = "--data-dir '" + folder + "' is not a folder";
        return false;
    }
    if (!fs::exists(status)) {
        fs::create_directories(folder, ec);
        // A creation error short-circuits the folder check, so ec still holds its reason for the
        // message; calling is_directory would overwrite it.
        if (ec || !fs::is_directory(folder, ec)) {
            error = "--data-dir '" + folder + "' cannot be created (" + (ec ? ec.message() : "not a folder") + ")";
            return false;
        }
    }
    // Making files in a folder takes both write and search permission on it. An existing folder
    // and a freshly made one both come through here.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        error = "--data-dir '" + folder + "' is not writable";
        return false;
    }
    return true;
}

// Accepts the text only if all of it is one number that fits T. "12x" stops at the x, so ptr falls
// short of end; an empty text, a leading space or plus sign, or an overflow sets ec. For the
// unsigned seed "-1" fails too. After a false return out may already have changed, as with "12x",
// which stores 12.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}
}  // namespace

const char* CommandLine::Usage() {
    return "Usage: hatdash [options]\n"
           "  --headless        run without a window or sound (the default without a display)\n"
           "  --frames N        stop after N frames\n"
           "  --seed N          seed of the random source (default 0)\n"
           "  --scene NAME      first scene to load (default Boot); a stage scene runs as that\n"
           "                    stage of its tournament and prints one result line\n"
           "  --autoplay        a bot drives the player's racer; without a stage scene the\n"
           "                    whole game is played through its screens, one line per\n"
           "                    stage and per tournament, then the program ends\n"
           "  --tournaments N   with --autoplay: play N tournaments in a row (default 1)\n"
           "  --skip-offers yes|no\n"
           "                    with --autoplay: take a lost stage's offer to skip it through\n"
           "                    a rewarded video, or decline it (default no)\n"
           "  --data-dir DIR    where the preference store and logs live (a writable folder;\n"
           "                    made when missing)\n"
           "  --time-server URL http server whose Date header the game's clock follows\n"
           "                    (default: none, the device clock); an autoplayed run asks\n"
           "                    none and keeps a calendar of its own, so that it repeats\n"
           "  --screenshot FILE write a PNG of the window after the last frame (with --frames N,\n"
           "                    or when the game quits); needs a window: a headless run\n"
           "                    stops at once with an error and exit code 1\n"
           "  --help            show this text\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the option's value, so that the loop's own increment then moves past it.
        // Whatever follows is taken, even another option: "--frames --headless" reads "--headless"
        // as the number and fails there. At the end of the list it sets the error and returns
        // null.
        auto value = [&](const char* option) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = std::string(option) + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the list still fails the whole
            // call.
            cl.help = true;
        } else if (a == "--autoplay") {
            cl.autoplay = true;
        } else if (a == "--tournaments") {
            const std::string* v = value("--tournaments");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, cl.tournaments) || cl.tournaments < 1) {
                error = "--tournaments takes a whole number of at least 1, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--skip-offers") {
            const std::string* v = value("--skip-offers");
            if (!v) return std::nullopt;
            if (*v != "yes" && *v != "no") {
                error = "--skip-offers takes yes or no, not '" + *v + "'";
                return std::nullopt;
            }
            cl.takeSkipOffers = *v == "yes";
        } else if (a == "--headless") {
            cl.headless = true;
            cl.headlessGiven = true;
        } else if (a == "--frames") {
            const std::string* v = value("--frames");
            if (!v) return std::nullopt;
            // The default of -1 means no limit but can't be given here. 0 is accepted, and the
            // main loop then runs no frame.
            if (!ParseNumber(*v, cl.frames) || cl.frames < 0) {
                error = "--frames takes a whole number of at least 0, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            const std::string* v = value("--seed");
            if (!v) return std::nullopt;
            if (!ParseNumber(*v, cl.seed)) {
                error = "--seed takes a whole number from 0 to 4294967295, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            const std::string* v = value("--data-dir");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
            // Runs at once, so a new folder stays on disk even if a later option is rejected. The
            // error text is already filled in when this fails.
            if (!CheckDataDir(*v, error)) return std::nullopt;
            cl.dataDir = *v;
        } else if (a == "--time-server") {
            const std::string* v = value("--time-server");
            if (!v) return std::nullopt;
            // A search from position 0 can match only at the very start, which makes rfind a
            // case-sensitive prefix test.
            if (v->rfind("http://", 0) != 0 && v->rfind("https://", 0) != 0) {
                error = "--time-server takes an http:// or https:// address, not '" + *v + "'";
                return std::nullopt;
            }
            cl.timeServer = *v;
        } else if (a == "--screenshot") {
            const std::string* v = value("--screenshot");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
            cl.screenshot = *v;
        } else if (a == "--scene") {
            const std::string* v = value("--scene");
            if (!v) return std::nullopt;
            // Any text is taken; a name that can't be loaded shows up in main, when the scene is
            // loaded.
            cl.scene = *v;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return cl;
}
