#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>
#include <string_view>

namespace kiln {

class Component;
class GameObject;

/// The argument of a named message. Animation events fill all three values
/// (string, float, int) from the event; SendMessage with one value fills that
/// one and sets `kind`.
struct MessageArg {
    enum class Kind { None, String, Float, Int, Object, AnimationEvent };

    Kind kind = Kind::None;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
    Ref<Object> objectReferenceParameter;

    MessageArg() = default;
    static MessageArg String(std::string value);
    static MessageArg Float(float value);
    static MessageArg Int(int value);
    static MessageArg ObjectRef(Object* value);
};

/// Whether a message nobody handles is an error.
enum class SendMessageOptions : int { RequireReceiver = 0, DontRequireReceiver = 1 };

/// The engine's message mechanism: calls by method name on the components of
/// a scene object. Animation events use it, and so do the bridges that get
/// answers addressed as (object name, method name, one string argument).
///
/// 1. A component registers the names it answers, usually in Awake:
///        kiln::Messages::Register(*this, "OnShowEnd", &MyScreen::OnShowEnd);      // void OnShowEnd()
///        kiln::Messages::Register(*this, "SetLabel", &MyScreen::SetLabel);        // void SetLabel(const MessageArg&)
///        kiln::Messages::Register(*this, "Ping", [this](const kiln::MessageArg&) { ... });
///    A handler is called only while its component is alive, so a lambda may
///    capture `this`. Registrations die with the component (nothing to undo).
///    Registering the same name twice on one component replaces the handler.
/// 2. SendMessage(object, "Method", arg) calls every component of that object
///    that registered "Method", in component order, disabled behaviours
///    included. Nothing is sent to an object that is inactive in the hierarchy.
///    A handler that throws is logged with its object and the send goes on.
/// 3. With RequireReceiver, a message no component handles logs the error
///    "SendMessage Method has no receiver!" with the object.
/// Handlers may register, send or destroy objects; registrations made during a
/// send take effect for later sends. Main thread only.
class Messages {
public:
    Messages() = delete;

    using Handler = std::function<void(const MessageArg& arg)>;

    static void Register(Component& receiver, std::string method, Handler handler);
    template <class T>
    static void Register(T& receiver, std::string method, void (T::*handler)(const MessageArg&)) {
        const Ref<T> self(&receiver);
        Register(receiver, std::move(method), [self, handler](const MessageArg& arg) {
            if (T* target = self.Get()) (target->*handler)(arg);
        });
    }
    template <class T>
    static void Register(T& receiver, std::string method, void (T::*handler)()) {
        const Ref<T> self(&receiver);
        Register(receiver, std::move(method), [self, handler](const MessageArg&) {
            if (T* target = self.Get()) (target->*handler)();
        });
    }
    static void Unregister(const Component& receiver, std::string_view method);
    static void UnregisterAll(const Component& receiver);

    /// Whether some component of `object` answers `method` now.
    static bool HasReceiver(const GameObject& object, std::string_view method);

    /// Sends to one object; true when at least one handler ran.
    static bool SendMessage(GameObject& object, std::string_view method, const MessageArg& arg = {},
                            SendMessageOptions options = SendMessageOptions::RequireReceiver);
    /// Sends to the first active object of that name (GameObject::Find). No
    /// such object: the error "SendMessage: no object named 'Name' for Method"
    /// (with RequireReceiver) and false.
    static bool SendMessage(std::string_view objectName, std::string_view method, std::string argument,
                            SendMessageOptions options = SendMessageOptions::RequireReceiver);
    /// Sends to the object and every active descendant, depth first.
    static bool BroadcastMessage(GameObject& object, std::string_view method, const MessageArg& arg = {},
                                 SendMessageOptions options = SendMessageOptions::RequireReceiver);

    /// Forgets every registration (test worlds reset this).
    static void Reset();
};

}  // namespace kiln
