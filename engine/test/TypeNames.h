#pragma once

#include <string>
#include <vector>

namespace kiln::test {

/// Every registered class whose name is not its C++ name (namespaces and
/// enclosing classes as "A.B.C", "kiln." dropped, anonymous namespaces
/// skipped) or whose short name finds another class, one line each; empty
/// when all are right. Class template instances are left out (found by C++
/// type only). Each test program calls it over the types it links.
std::vector<std::string> MisnamedRegisteredTypes();

}  // namespace kiln::test
