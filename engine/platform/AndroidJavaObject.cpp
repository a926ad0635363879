/*
 * Dispatches constructor and instance calls to registered handlers, found by the Java class name
 * stored in the object. A constructor handler can build its result with Make, which pairs that
 * name with desktop state; later calls on the handle use the name to find the method handler and
 * pass the handle along. Lookup does not follow base classes, so a method counts only for the
 * exact class name it was registered under.
 */
#include "engine/platform/AndroidJavaObject.h"

#include <map>
#include <utility>

namespace kiln {

namespace {

using MethodKey = std::pair<std::string, std::string>;  // class, method

struct Registry {
    std::map<MethodKey, AndroidJavaObject::Method, std::less<>> methods;
    std::map<std::string, AndroidJavaObject::Constructor, std::less<>> constructors;
};

Registry& R() {
    static Registry* registry = new Registry();
    return *registry;
}

// className() returns a reference, so a null handle needs a string that outlives the call.
const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}

}  // namespace

AndroidValue::AndroidValue(AndroidJavaObject value) {
    // A null handle is not stored, which leaves the variant at monostate; storing it would make
    // IsNull() answer false.
    if (!value.IsNull()) _value = std::move(value);
}

AndroidCallResult AndroidJavaObject::New(std::string_view className) { return New(className, {}); }

AndroidCallResult AndroidJavaObject::Call(std::string_view methodName) const { return Call(methodName, {}); }

AndroidCallResult AndroidJavaObject::New(std::string_view className, const std::vector<AndroidValue>& args) {
    auto it = R().constructors.find(className);
    if (it == R().constructors.end())
        return AndroidCallResult::Failure("java.lang.NoSuchMethodError: " + std::string(className) + ".<init>");
    return it->second(args);
}

AndroidJavaObject AndroidJavaObject::Make(std::string className, std::shared_ptr<void> state) {
    AndroidJavaObject object;
    // Each Make allocates its own Instance, so two objects with equal names and the same state are
    // still not IsSame.
    object._object = std::make_shared<const Instance>(Instance{std::move(className), std::move(state)});
    return object;
}

const std::string& AndroidJavaObject::className() const { return _object ? _object->className : EmptyName(); }

AndroidCallResult AndroidJavaObject::Call(std::string_view methodName, const std::vector<AndroidValue>& args) const {
    if (!_object)
        return AndroidCallResult::Failure("java.lang.NullPointerException: " + std::string(methodName) + " on a null object");
    auto it = R().methods.find(MethodKey(_object->className, std::string(methodName)));
    if (it == R().methods.end())
        return AndroidCallResult::Failure("java.lang.NoSuchMethodError: " + _object->className + "." + std::string(methodName));
    // The handler receives this handle so that it can reach the object's data through State.
    return it->second(*this, args);
}

void AndroidJavaObject::RegisterMethod(std::string className, std::string methodName, Method method) {
    R().methods[MethodKey(std::move(className), std::move(methodName))] = std::move(method);
}

void AndroidJavaObject::RegisterConstructor(std::string className, Constructor constructor) {
    R().constructors[std::move(className)] = std::move(constructor);
}

}  // namespace kiln
