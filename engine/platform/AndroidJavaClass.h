#pragma once

#include "engine/platform/AndroidJavaObject.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

/// A Java class reached through the Android bridge: static methods and
/// static fields by name.
///
/// As with AndroidJavaObject, this build has no Java runtime: each static
/// call or field read is dispatched by class and member name to a registered
/// desktop implementation (engine/platform/AndroidDesktop.h has the engine's
/// own), and members nobody implements fail as Java would
/// ("java.lang.NoSuchMethodError: <class>.<method>",
/// "java.lang.NoSuchFieldError: <class>.<field>"). Nothing throws. Main thread
/// only.
class AndroidJavaClass {
public:
    using StaticMethod = std::function<AndroidCallResult(const std::vector<AndroidValue>& args)>;
    using StaticField = std::function<AndroidCallResult()>;

    /// Java class names use '.' for packages and '$' for nested classes
    /// ("android.provider.Settings$Secure").
    explicit AndroidJavaClass(std::string className) : _className(std::move(className)) {}

    const std::string& className() const { return _className; }

    AndroidCallResult CallStatic(std::string_view methodName, const std::vector<AndroidValue>& args = {}) const;
    AndroidCallResult GetStatic(std::string_view fieldName) const;

    /// Registers (or replaces) a desktop implementation.
    static void RegisterStaticMethod(std::string className, std::string methodName, StaticMethod method);
    static void RegisterStaticField(std::string className, std::string fieldName, StaticField field);

private:
    std::string _className;
};

}  // namespace kiln
