#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"

#include <string>

namespace kiln {
class Text;
}

/// A world-space text label that keeps facing a camera (parallel to its
/// image plane). Labels come from DebugFloatingTextPool, which takes every
/// label back at the end of each frame: Draw shows a text for the current
/// frame only, so a caller draws again in every frame it wants it shown.
/// Main thread only.
class DebugFloatingText final : public kiln::Behaviour {
    KILN_COMPONENT(DebugFloatingText, kiln::Behaviour);

public:
    static void Reflect(kiln::TypeBuilder<DebugFloatingText>& type);

    /// A label at `position`, plus `camSpaceOffset` turned and scaled by the
    /// camera's transform (its position does not apply) when `cameraTrans` is
    /// given; then the text, colour and camera are set. Without the
    /// "DebugFloatingText" template nothing is drawn.
    static void Draw(kiln::Vector3 position, kiln::Vector3 camSpaceOffset, const std::string& text, kiln::Color colour,
                     kiln::Transform* cameraTrans);

    /// Nothing without the text widget.
    void SetText(const std::string& newText);
    void SetColour(kiln::Color newColour);
    /// A different camera (or none) is stored and faced at once.
    void SetCamera(kiln::Transform* newCameraTrans);
    /// Looks along the camera's forward with its up; nothing without a camera.
    void FaceCamera();

protected:
    void LateUpdate() override { FaceCamera(); }

private:
    kiln::Ref<kiln::Text> _uiText;
    kiln::Ref<kiln::Transform> _cameraTrans;
};
