#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kiln {

class AndroidValue;
struct AndroidCallResult;

/// A handle to a Java object reached through the Android bridge.
///
/// On a phone the calls would go to the Java runtime. This build has none:
/// every call is dispatched by the object's Java class name and the method
/// name to a desktop implementation registered with RegisterMethod (the
/// stand-ins the engine ships are in engine/platform/AndroidDesktop.h). A call
/// nobody implements fails like a missing Java method does. Calls never
/// throw: failures come back as AndroidCallResult with `ok` false and the
/// Java-style error text.
///
/// Handles are values: copies refer to the same object (IsSame). A default
/// handle is Java's null; calling on it fails with
/// "java.lang.NullPointerException". Main thread only.
class AndroidJavaObject {
public:
    /// A desktop implementation of one instance method.
    using Method = std::function<AndroidCallResult(const AndroidJavaObject& self, const std::vector<AndroidValue>& args)>;
    /// A desktop implementation of a constructor.
    using Constructor = std::function<AndroidCallResult(const std::vector<AndroidValue>& args)>;

    AndroidJavaObject() = default;

    /// `new className(args...)` through the registered constructor; fails with
    /// "java.lang.NoSuchMethodError: <class>.<init>" when there is none.
    /// (Overloads, not a default argument: AndroidValue is incomplete here,
    /// and clang builds default arguments where they are declared.)
    static AndroidCallResult New(std::string_view className, const std::vector<AndroidValue>& args);
    static AndroidCallResult New(std::string_view className);
    /// A new object of `className` carrying desktop state (for
    /// implementations; `state` may be empty).
    static AndroidJavaObject Make(std::string className, std::shared_ptr<void> state = {});

    bool IsNull() const { return !_object; }
    explicit operator bool() const { return !IsNull(); }
    /// The Java class name ("android.app.Activity"); empty for null.
    const std::string& className() const;
    bool IsSame(const AndroidJavaObject& other) const { return _object == other._object; }

    /// Calls an instance method. Fails on null and for methods the class does
    /// not implement ("java.lang.NoSuchMethodError: <class>.<method>").
    AndroidCallResult Call(std::string_view methodName, const std::vector<AndroidValue>& args) const;
    AndroidCallResult Call(std::string_view methodName) const;

    /// The desktop state given to Make, as T (the implementation's own type).
    template <class T>
    std::shared_ptr<T> State() const {
        return _object ? std::static_pointer_cast<T>(_object->state) : nullptr;
    }

    /// Registers (or replaces) the desktop implementation of
    /// `className`.`methodName`. Allowed at any time, usually at start-up.
    static void RegisterMethod(std::string className, std::string methodName, Method method);
    static void RegisterConstructor(std::string className, Constructor constructor);

private:
    struct Instance {
        std::string className;
        std::shared_ptr<void> state;
    };
    std::shared_ptr<const Instance> _object;
};

/// A Java value crossing the bridge: null, boolean, int, long, float, double,
/// String, String[] or an object.
class AndroidValue {
public:
    using Storage = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
                                 std::vector<std::string>, AndroidJavaObject>;

    AndroidValue() = default;  // null
    AndroidValue(bool value) : _value(value) {}
    AndroidValue(std::int32_t value) : _value(value) {}
    AndroidValue(std::int64_t value) : _value(value) {}
    AndroidValue(float value) : _value(value) {}
    AndroidValue(double value) : _value(value) {}
    AndroidValue(std::string value) : _value(std::move(value)) {}
    AndroidValue(const char* value) : _value(std::string(value ? value : "")) {}
    AndroidValue(std::vector<std::string> value) : _value(std::move(value)) {}
    AndroidValue(AndroidJavaObject value);  // a null object is the null value

    /// Java null (also a null object).
    bool IsNull() const { return std::holds_alternative<std::monostate>(_value); }
    /// The value as T when it holds exactly a T; nullptr otherwise.
    template <class T>
    const T* As() const {
        return std::get_if<T>(&_value);
    }
    const Storage& storage() const { return _value; }

private:
    Storage _value;
};

/// The outcome of a bridge call: the returned value, or the error a Java
/// call would have raised.
struct AndroidCallResult {
    bool ok = true;
    AndroidValue value;
    std::string error;  // "java.lang.SecurityException: ..." when !ok

    static AndroidCallResult Value(AndroidValue v) { return {true, std::move(v), {}}; }
    static AndroidCallResult Failure(std::string text) { return {false, {}, std::move(text)}; }
};

}  // namespace kiln
