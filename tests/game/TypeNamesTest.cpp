#include "engine/test/TypeNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every library is linked here: each class registers under its own full
// name, and no short name is taken twice.
TEST(TypeNamesTest, EveryRegisteredNameIsItsClassName) {
    const std::vector<std::string> problems = kiln::test::MisnamedRegisteredTypes();
    for (const std::string& problem : problems) ADD_FAILURE() << problem;
}

}  // namespace
