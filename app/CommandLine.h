#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The program's options. Parse reports bad input as an error text, never by
// exiting, so it can be tested.
struct CommandLine {
    bool headless = false;
    bool headlessGiven = false;
    bool help = false;
    bool autoplay = false;          // a bot drives the player's racer (with --scene STAGE: one stage)
    int tournaments = 1;            // with --autoplay and no stage scene: tournaments played in a row
    bool takeSkipOffers = false;    // with --autoplay: a lost stage's skip offer is taken (--skip-offers yes)
    long long frames = -1;          // -1: until the game quits
    std::uint32_t seed = 0;
    std::string dataDir;            // checked: an existing writable folder or one that could be made
    std::string timeServer;         // empty: the scene's setting (none by default)
    std::string scene = "Boot";
    std::string screenshot;         // empty: none; else the PNG written after the last frame (needs a window)

    static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
    static const char* Usage();
};
