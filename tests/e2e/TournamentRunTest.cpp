// Runs the program as a player would play it (--autoplay without a stage):
// boot, front end, tournaments through their screens, and back.
#include "tests/e2e/RunShell.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using kiln::test::RunResult;
using testing_support::TempDirectory;

RunResult Autoplay(const TempDirectory& data, const std::string& extra) {
    return kiln::test::RunShell(std::string("SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen '") + HATDASH_BIN +
                                "' --headless --autoplay --data-dir '" + data.path().string() + "' " + extra);
}

std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

// "key=value" fields of one line.
std::map<std::string, std::string> Fields(const std::string& line) {
    std::map<std::string, std::string> fields;
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        const std::size_t eq = word.find('=');
        if (eq != std::string::npos) fields[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return fields;
}

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The stages of a tournament line are the stage lines before it, in order,
// each closed on the podium and the results.
void ExpectOneTournament(const RunResult& run, const std::string& tournament) {
    const std::vector<std::string> stages = LinesStartingWith(run.output, "stage ");
    const std::vector<std::string> tournaments = LinesStartingWith(run.output, "tournament ");
    ASSERT_EQ(tournaments.size(), 1u) << run.output;
    const auto t = Fields(tournaments[0]);
    EXPECT_EQ(t.at("name"), tournament);
    const int reached = std::stoi(t.at("reached"));
    ASSERT_EQ(static_cast<int>(stages.size()), reached) << run.output;
    for (int i = 0; i < reached; ++i)
        EXPECT_EQ(Fields(stages[static_cast<std::size_t>(i)]).at("scene"), tournament + "_Stage" + std::to_string(i + 1));
    const bool won = t.at("result") == "won";
    EXPECT_EQ(Fields(stages.back()).at("result"), won ? "qualified" : "eliminated");
    if (won) {
        EXPECT_EQ(reached, 5);
    }
    EXPECT_EQ(Occurrences(run.output, "[TournamentAutoplay] screen \"ScreenElimination\" in the scene \"EliminationScene\""), reached);
    EXPECT_EQ(Occurrences(run.output, "[TournamentAutoplay] screen \"ScreenResults\" in the scene \"EliminationScene\""), reached);
    EXPECT_NE(run.output.find("[TournamentAutoplay] screen \"ScreenFrontEnd\" in the scene \"FrontEnd\""), std::string::npos);
}

TEST(TournamentRunTest, ANewProfileGoesStraightIntoBallmageddonAndTheProfileOutlivesARestart) {
    TempDirectory data;
    const RunResult first = Autoplay(data, "--seed 11");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::vector<std::string> profile = LinesStartingWith(first.output, "profile ");
    ASSERT_EQ(profile.size(), 1u);
    EXPECT_EQ(Fields(profile[0]).at("first"), "yes");
    ExpectOneTournament(first, "Ballmageddon");
    // The first play never stops on the front end: the race comes first.
    EXPECT_LT(first.output.find("screen \"ScreenInGame\""), first.output.find("screen \"ScreenFrontEnd\""));
    // A time server that cannot be reached is one warning, not one per retry.
    EXPECT_LE(Occurrences(first.output, "[InternetTime] GetInternetTime"), 1) << first.output;

    const auto after = Fields(LinesStartingWith(first.output, "tournament ")[0]);
    const RunResult second = Autoplay(data, "--seed 12");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const auto restarted = Fields(LinesStartingWith(second.output, "profile ")[0]);
    EXPECT_EQ(restarted.at("first"), "no");
    EXPECT_EQ(restarted.at("level"), after.at("level"));
    EXPECT_EQ(restarted.at("xp"), after.at("xp"));
    EXPECT_EQ(restarted.at("hat"), after.at("hat"));   // an unlocked hat worn stays on
    EXPECT_EQ(restarted.at("skin"), after.at("skin"));
    // Now the front end shows first, and play leads through tournament select.
    EXPECT_LT(second.output.find("screen \"ScreenFrontEnd\""), second.output.find("screen \"ScreenInGame\""));
    EXPECT_NE(second.output.find("screen \"ScreenTournamentSelect\""), std::string::npos);
    ExpectOneTournament(second, "WallDash");
}

// The same seed plays the same game in two processes, boot to podium. Taking
// every skip offer carries the player through all five stages whatever the
// races do (each rewarded video answers at once with the no-ads adapter),
// the final's outcome and the podium included. The second run is also told
// of a time server that does not answer: an autoplayed run asks none, as its
// answer would end the boot on a frame of the network's choosing.
TEST(TournamentRunTest, ASeededTournamentToItsPodiumRepeatsInTwoProcesses) {
#if defined(__SANITIZE_ADDRESS__)
    // About ten times slower there: the tournament ends at its first lost
    // stage, still through the podium, the results and back.
    const std::string offers = "--skip-offers no";
#else
    const std::string offers = "--skip-offers yes";
#endif
    TempDirectory a;
    TempDirectory b;
    const RunResult one = Autoplay(a, "--seed 7 " + offers);
    const RunResult two = Autoplay(b, "--seed 7 " + offers + " --time-server http://127.0.0.1:9/");
    ASSERT_EQ(one.exitCode, 0) << one.output;
    ASSERT_EQ(two.exitCode, 0) << two.output;
    ExpectOneTournament(one, "Ballmageddon");
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(Fields(LinesStartingWith(one.output, "tournament ")[0]).at("reached"), "5/5");
#endif
    EXPECT_EQ(LinesStartingWith(one.output, "profile "), LinesStartingWith(two.output, "profile "));
    EXPECT_EQ(LinesStartingWith(one.output, "stage "), LinesStartingWith(two.output, "stage "));
    EXPECT_EQ(LinesStartingWith(one.output, "tournament "), LinesStartingWith(two.output, "tournament "));
    EXPECT_EQ(Occurrences(two.output, "[InternetTime] GetInternetTime: Error"), 0) << two.output;
}

TEST(TournamentRunTest, BadTournamentCountsAndOfferAnswersAreRefused) {
    TempDirectory data;
    const std::pair<std::string, std::string> cases[] = {
        {"--tournaments 0", "--tournaments takes a whole number of at least 1"},
        {"--tournaments -2", "--tournaments takes a whole number of at least 1"},
        {"--tournaments many", "--tournaments takes a whole number of at least 1"},
        {"--skip-offers maybe", "--skip-offers takes yes or no, not 'maybe'"},
    };
    for (const auto& [arguments, error] : cases) {
        SCOPED_TRACE(arguments);
        const RunResult run = Autoplay(data, arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(error), std::string::npos) << run.output;
    }
}

}  // namespace
