#pragma once

#include "engine/core/Behaviour.h"

#include <functional>

/// Calls a code callback once per frame from a scene object that outlives
/// scene loads, for code that has no scene object of its own (download
/// requests drive their progress with it).
///
/// From its Awake the object is kept across scene loads; it must therefore be
/// a root object (on a child the engine only warns). Each Update calls
/// OnUpdateFunction when one is set; the callback may replace or clear the
/// field, or destroy the object. Main thread only.
class UpdateForwarder final : public kiln::Behaviour {
    KILN_COMPONENT(UpdateForwarder, kiln::Behaviour);

public:
    std::function<void()> OnUpdateFunction;

protected:
    void Awake() override;
    void Update() override;
};
