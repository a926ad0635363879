#pragma once

#include "engine/core/Component.h"
#include "engine/runtime/Routine.h"

#include <functional>
#include <string>

namespace kiln {

class Collider;
class Collision;

/// A component with an enabled flag and the engine's hooks.
///
/// Hook order for one behaviour:
///  1. Awake, once, when created on an active object (inside AddComponent,
///     or after all objects of a loaded file exist), else at first activation.
///  2. OnEnable, each time `enabled && activeInHierarchy` becomes true.
///  3. Start, once, before its first FixedUpdate or Update.
///  4. Per frame: FixedUpdate (0..n per frame), Update, LateUpdate, OnGUI.
///  5. OnDisable when it stops being active and enabled; OnDestroy once at the
///     end, only if Awake ran.
/// An exception escaping a hook is logged with the object and hook names and
/// the frame goes on.
class Behaviour : public Component {
    KILN_COMPONENT(Behaviour, Component);

public:
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    /// Starts a routine owned by this behaviour; its first step runs now. On an
    /// inactive object nothing starts (an error is logged, the handle is empty).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    /// Calls on game time, keyed by name (cancelled when the object dies).
    void Invoke(const std::string& key, std::function<void()> fn, float delaySeconds);
    void InvokeRepeating(const std::string& key, std::function<void()> fn, float delaySeconds, float rateSeconds);
    void CancelInvoke(const std::string& key);
    void CancelInvoke();
    bool IsInvoking(const std::string& key) const;

protected:
    Behaviour() = default;
    friend class Engine;
    friend struct ObjectAccess;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
    virtual void OnDrawGizmos() {}

private:
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableNotified = false;   // OnEnable ran and OnDisable has not
    bool _startQueued = false;
    std::uint32_t _updateSlot = 0;  // index + 1 in the engine's behaviour list
    std::uint32_t _frameHookSlots[3] = {0, 0, 0};   // index + 1 in its FixedUpdate, Update, LateUpdate lists
};

}  // namespace kiln
