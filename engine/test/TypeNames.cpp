#include "engine/test/TypeNames.h"

#include "engine/core/TypeInfo.h"

#include <cxxabi.h>

#include <cstdlib>

namespace kiln::test {

namespace {
// The compiler's name, written the registry's way ("A::B" as "A.B", no "kiln.").
std::string CppName(const TypeInfo& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.cppType().name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.cppType().name();
    std::free(demangled);
    for (std::size_t at; (at = name.find("::")) != std::string::npos;) name.replace(at, 2, ".");
    if (name.rfind("kiln.", 0) == 0) name.erase(0, 5);
    const std::string anonymous = "(anonymous namespace).";
    for (std::size_t at; (at = name.find(anonymous)) != std::string::npos;) name.erase(at, anonymous.size());
    return name;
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
