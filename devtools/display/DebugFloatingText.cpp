/*
 * Places pooled text labels in the world and turns them towards a camera. Draw takes a label from
 * the pool, positions it and then fills in text, colour and camera; LateUpdate repeats the facing
 * so that the label follows a camera that turns later in the frame.
 */
#include "devtools/display/DebugFloatingText.h"

#include "devtools/display/DebugFloatingTextPool.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/math/Quaternion.h"
#include "engine/ui/Text.h"

void DebugFloatingText::Reflect(kiln::TypeBuilder<DebugFloatingText>& type) {
    type.Field("_uiText", &DebugFloatingText::_uiText);
    type.Field("_cameraTrans", &DebugFloatingText::_cameraTrans);
}

void DebugFloatingText::Draw(kiln::Vector3 position, kiln::Vector3 camSpaceOffset, const std::string& text, kiln::Color colour,
                             kiln::Transform* cameraTrans) {
    DebugFloatingTextPool* pool = DebugFloatingTextPool::_pInstance();
    DebugFloatingText* label = pool ? pool->InstantiateTyped() : nullptr;
    if (!label) return;
    kiln::Vector3 at = position;
    // Only the offset is turned into world space; `position` is already there. Without a camera
    // the offset is ignored.
    if (cameraTrans) at = at + cameraTrans->TransformVector(camSpaceOffset);
    label->transform().SetPosition(at);
    label->SetText(text);
    label->SetColour(colour);
    label->SetCamera(cameraTrans);
}

void DebugFloatingText::SetText(const std::string& newText) {
    if (kiln::Text* widget = _uiText.Get()) widget->SetText(newText);
}

void DebugFloatingText::SetColour(kiln::Color newColour) {
    if (kiln::Text* widget = _uiText.Get()) widget->SetColor(newColour);
}

void DebugFloatingText::SetCamera(kiln::Transform* newCameraTrans) {
    const kiln::Ref<kiln::Transform> next(newCameraTrans);
    // An unchanged camera skips the immediate turn, and LateUpdate brings the rotation up to date.
    // Passing null replaces a stored camera, after which FaceCamera leaves the rotation alone.
    if (next.IsSame(_cameraTrans)) return;
    _cameraTrans = next;
    FaceCamera();
}

void DebugFloatingText::FaceCamera() {
    if (kiln::Transform* camera = _cameraTrans.Get())
        transform().SetRotation(kiln::Quaternion::LookRotation(camera->forward(), camera->up()));
}
