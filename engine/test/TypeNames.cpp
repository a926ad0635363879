/*
 * Compares the name each class gave the type registry with the name C++ itself has for it. CppName
 * rebuilds the C++ name in registry form, and MisnamedRegisteredTypes collects a line for each
 * mismatch.
 */
#include "engine/test/TypeNames.h"

#include "engine/core/TypeInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string_view>

namespace kiln::test {

namespace {
// The compiler's name, written the registry's way ("A::B" as "A.B", no "kiln.").
std::string CppName(const TypeInfo& type) {
    int status = 0;
    // With a null buffer the demangler allocates the result with malloc, so it is released with
    // free, which also accepts the null of a failure. On failure the raw type name is used.
    char* demangled = abi::__cxa_demangle(type.cppType().name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.cppType().name();
    std::free(demangled);
    const std::string_view anonymous = "(anonymous namespace)::";
    std::string result;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, anonymous.size(), anonymous) == 0) {
            // The loop's own ++i supplies the last step. "kiln::(anonymous namespace)::Foo"
            // becomes "kiln.Foo" here and "Foo" after the prefix is dropped.
            i += anonymous.size() - 1;
        } else if (name.compare(i, 2, "::") == 0) {
            result += '.';
            ++i;
        } else {
            result += name[i];
        }
    }
    if (result.rfind("kiln.", 0) == 0) result.erase(0, 5);
    return result;
}
}  // namespace

std::vector<std::string> MisnamedRegisteredTypes() {
    std::vector<std::string> problems;
    for (const TypeInfo* type : TypeRegistry::All()) {
        const std::string cppName = CppName(*type);
        if (cppName.find('<') != std::string::npos) continue;   // a class template instance
        if (type->fullName() != cppName)
            problems.push_back(cppName + " registers as " + type->fullName() + ": write its full name in KILN_COMPONENT");
        if (TypeRegistry::Find(type->shortName()) != type)
            problems.push_back(type->fullName() + ": its short name '" + type->shortName() + "' finds another class");
    }
    return problems;
}

}  // namespace kiln::test
