/*
 * Checks how single memory entries are ranked, told apart and reset, with no actors involved. Make
 * fills in just the fields that ranking looks at, and each case sets them against one another to
 * show which one decides. Identity is a separate matter: entries with the same id are equal even
 * if their threat, sense and distance differ.
 */
#include "actors/perception/Knowledge.h"

#include "engine/test/World.h"

#include <gtest/gtest.h>

#include <cmath>

namespace knowledge_test {

using KnowledgeSystem::Knowledge;
using KnowledgeSystem::SENSE;

Knowledge Make(std::int32_t id, float threat, SENSE sense, float distanceSqrd) {
    Knowledge knowledge(id, 0);
    knowledge._idActorTarget = 100 + id;
    knowledge._threatValue = threat;
    knowledge._senseType = sense;
    knowledge._distanceSqrd = distanceSqrd;
    return knowledge;
}

TEST(KnowledgeTest, EntriesSortByThreatThenSenseThenDistanceThenId) {
    struct Case {
        const char* name;
        Knowledge first;
        Knowledge second;
    };
    // Apart from the last case, the fields ranked below the deciding one favour the second entry.
    // Touch beats vision, for instance, in spite of distance 90 against 1 and id 5 against 1.
    const Case cases[] = {
        {"higher threat first", Make(5, 200.0f, SENSE::HEARING, 90.0f), Make(1, 100.0f, SENSE::TOUCH, 1.0f)},
        {"equal threat: touch before vision", Make(5, 100.0f, SENSE::TOUCH, 90.0f), Make(1, 100.0f, SENSE::VISION, 1.0f)},
        {"equal sense: the nearer", Make(5, 100.0f, SENSE::VISION, 4.0f), Make(1, 100.0f, SENSE::VISION, 9.0f)},
        {"equal distance: the lower id", Make(1, 100.0f, SENSE::VISION, 4.0f), Make(5, 100.0f, SENSE::VISION, 4.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(c.first.CompareTo(&c.second), 0);
        EXPECT_GT(c.second.CompareTo(&c.first), 0);
        EXPECT_TRUE(c.first < c.second && c.second > c.first && c.first <= c.second && !(c.first >= c.second));
    }
}

TEST(KnowledgeTest, IdentityIsTheEntryIdAndResetKeepsIt) {
    kiln::test::World world;
    kiln::test::LogCapture log;
    Knowledge a = Make(3, 100.0f, SENSE::TOUCH, 4.0f);
    Knowledge sameId = Make(3, 5.0f, SENSE::VISION, 400.0f);
    EXPECT_TRUE(a == sameId);
    EXPECT_EQ(a.CompareTo(&sameId), 0);
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_TRUE(Knowledge::Equals(nullptr, nullptr));
    EXPECT_FALSE(Knowledge::Equals(nullptr, &a));
    // A real entry ranks ahead of null, but the comparison is still logged as an error.
    EXPECT_EQ(a.CompareTo(nullptr), -1);
    EXPECT_EQ(log.Count(kiln::LogType::Error, "Knowledge::CompareTo - other is not knowledge"), 1);

    a._projectData = 4;
    a._isPlayer = true;
    a._lifeTime = 2.0f;
    a.Reset();
    EXPECT_EQ(a._idKnowledge, 3);
    EXPECT_EQ(a._idActorTarget, -1);
    EXPECT_EQ(a._projectData, 0);
    EXPECT_FALSE(a._isPlayer);
    EXPECT_EQ(a._lifeTime, -1.0f);
    EXPECT_EQ(a._senseType, SENSE::INVALID);
    // Infinity keeps a reset entry from ranking as near, which a distance of 0 would do.
    EXPECT_TRUE(std::isinf(a._distanceSqrd));
}

}  // namespace knowledge_test
