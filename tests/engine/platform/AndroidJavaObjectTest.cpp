/*
 * Exercises Java object handles against a fake class whose state lives in a shared C++ struct. The
 * constructor and method are registered during static initialisation; the tests then create
 * handles by class name, call through them and compare identity. Failures come back as a result
 * with ok false and a Java-style error text.
 */
#include "engine/platform/AndroidJavaObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kiln::AndroidCallResult;
using kiln::AndroidJavaObject;
using kiln::AndroidValue;

// Native state behind one fake Java object; handles to that object share it through a shared_ptr.
struct Counter {
    int calls = 0;
};

const bool kRegistered = [] {
    AndroidJavaObject::RegisterConstructor("test.Counter", [](const std::vector<AndroidValue>& args) {
        auto state = std::make_shared<Counter>();
        // The start value is optional: with no argument, or a first argument that is not an int32,
        // the count stays at 0.
        if (!args.empty())
            if (const std::int32_t* start = args[0].As<std::int32_t>()) state->calls = *start;
        return AndroidCallResult::Value(AndroidJavaObject::Make("test.Counter", state));
    });
    AndroidJavaObject::RegisterMethod("test.Counter", "next",
                                      [](const AndroidJavaObject& self, const std::vector<AndroidValue>&) {
                                          // Pre-increment returns the new count, so an object
                                          // started at 41 answers 42 first.
                                          return AndroidCallResult::Value(++self.State<Counter>()->calls);
                                      });
    return true;
}();

TEST(AndroidJavaObjectTest, CallsReachTheRegisteredImplementation) {
    const AndroidCallResult made = AndroidJavaObject::New("test.Counter", {41});
    ASSERT_TRUE(made.ok);
    const AndroidJavaObject* counter = made.value.As<AndroidJavaObject>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->className(), "test.Counter");
    const AndroidJavaObject copy = *counter;
    EXPECT_TRUE(copy.IsSame(*counter));
    EXPECT_EQ(*counter->Call("next").value.As<std::int32_t>(), 42);
    // The call through the original moved the shared count to 42, so the copy continues at 43.
    EXPECT_EQ(*copy.Call("next").value.As<std::int32_t>(), 43) << "copies share the object";
    // The same class name is not enough for identity: Make builds a separate object.
    EXPECT_FALSE(AndroidJavaObject::Make("test.Counter").IsSame(*counter));
}

TEST(AndroidJavaObjectTest, MissingMembersAndNullFailLikeJava) {
    const AndroidCallResult noClass = AndroidJavaObject::New("test.Nothing");
    EXPECT_FALSE(noClass.ok);
    EXPECT_EQ(noClass.error, "java.lang.NoSuchMethodError: test.Nothing.<init>");
    const AndroidCallResult noMethod = AndroidJavaObject::Make("test.Counter").Call("previous");
    EXPECT_FALSE(noMethod.ok);
    EXPECT_EQ(noMethod.error, "java.lang.NoSuchMethodError: test.Counter.previous");
    const AndroidCallResult onNull = AndroidJavaObject().Call("next");
    EXPECT_FALSE(onNull.ok);
    // rfind with position 0 is a prefix test, so the rest of the message may vary.
    EXPECT_EQ(onNull.error.rfind("java.lang.NullPointerException", 0), 0u);
    EXPECT_TRUE(AndroidValue(AndroidJavaObject()).IsNull()) << "a null object is Java null";
    EXPECT_EQ(AndroidValue(7).As<std::string>(), nullptr);
}

}  // namespace
