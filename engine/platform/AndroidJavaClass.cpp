/*
 * Answers static calls and field reads by looking up the class and member name in one of two
 * process-wide tables and running the handler found there. Registration fills the tables, so it
 * has to come before the first call that needs the handler. A missed lookup becomes a failure
 * result, while a handler's own result goes back unchanged.
 */
#include "engine/platform/AndroidJavaClass.h"

#include <map>
#include <utility>

namespace kiln {

namespace {

using MemberKey = std::pair<std::string, std::string>;  // class, member

struct Registry {
    std::map<MemberKey, AndroidJavaClass::StaticMethod> methods;
    std::map<MemberKey, AndroidJavaClass::StaticField> fields;
};

Registry& R() {
    // Built on first use, so registering from another file's static initialiser works, and not
    // deleted, so handlers outlive static destruction.
    static Registry* registry = new Registry();
    return *registry;
}

}  // namespace

AndroidCallResult AndroidJavaClass::CallStatic(std::string_view methodName, const std::vector<AndroidValue>& args) const {
    auto it = R().methods.find(MemberKey(_className, std::string(methodName)));
    if (it == R().methods.end())
        return AndroidCallResult::Failure("java.lang.NoSuchMethodError: " + _className + "." + std::string(methodName));
    return it->second(args);
}

AndroidCallResult AndroidJavaClass::GetStatic(std::string_view fieldName) const {
    auto it = R().fields.find(MemberKey(_className, std::string(fieldName)));
    if (it == R().fields.end())
        return AndroidCallResult::Failure("java.lang.NoSuchFieldError: " + _className + "." + std::string(fieldName));
    return it->second();
}

void AndroidJavaClass::RegisterStaticMethod(std::string className, std::string methodName, StaticMethod method) {
    R().methods[MemberKey(std::move(className), std::move(methodName))] = std::move(method);
}

void AndroidJavaClass::RegisterStaticField(std::string className, std::string fieldName, StaticField field) {
    R().fields[MemberKey(std::move(className), std::move(fieldName))] = std::move(field);
}

}  // namespace kiln
