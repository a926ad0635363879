/*
 * Turns a camera's stored settings and its object's transform into matrices, point conversions and
 * rays, computing everything afresh on each call. World and screen points convert through viewport
 * space, and rays start from a viewport point placed on the near plane. The maths reads the
 * range-holding getters instead of the raw fields, so values that never passed a setter are held
 * too. Enabling and disabling maintain a shared list of cameras, which the static lookups walk in
 * order.
 */
#include "engine/render/Camera.h"

#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/detail/RenderRegistration.h"
#include "engine/runtime/EngineContext.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

// Both ends keep tan(fov / 2) usable: at 0 degrees it would be zero and the viewport conversion
// would divide by it, and towards 180 degrees it grows without bound.
constexpr float kMinFov = 0.01f;
constexpr float kMaxFov = 179.0f;
constexpr float kMinNear = 0.0001f;
constexpr float kMinFarGap = 0.0001f;
constexpr float kMinOrthographicSize = 0.0001f;

// Holds Refs, not raw pointers, so readers must skip entries whose Get() gives null.
ContextSlot<std::vector<Ref<Camera>>> gListed;
std::vector<Ref<Camera>>& Listed() { return gListed.Get(); }

// NaN fails every comparison, so it falls back to the low end.
float HeldAtLeast(float value, float low) { return value >= low ? value : low; }

// NaN needs its own test because std::clamp would hand it back unchanged.
float HeldFov(float degrees) { return std::isnan(degrees) ? 60.0f : std::clamp(degrees, kMinFov, kMaxFov); }

}  // namespace

Camera::Camera() = default;
Camera::~Camera() = default;

// The aspect override is not among the reflected fields; the others are bound to the raw members,
// which is why the getters hold the ranges again.
void Camera::Reflect(TypeBuilder<Camera>& type) {
    type.Field("fieldOfView", &Camera::_fieldOfView)
        .Field("nearClipPlane", &Camera::_nearClipPlane)
        .Field("farClipPlane", &Camera::_farClipPlane)
        .Field("orthographic", &Camera::_orthographic)
        .Field("orthographicSize", &Camera::_orthographicSize)
        .Field("rect", &Camera::_rect)
        .Field("depth", &Camera::_depth)
        .Field("clearFlags", &Camera::_clearFlags)
        .Field("backgroundColor", &Camera::_backgroundColor)
        .Field("cullingMask", &Camera::_cullingMask);
}

// Tags are compared at each call, so a retagged camera is found without being listed again.
Camera* Camera::main() {
    for (const Ref<Camera>& ref : Listed()) {
        Camera* camera = ref.Get();
        if (camera && camera->CompareTag(kMainCameraTag)) return camera;
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cameras;
    for (const Ref<Camera>& ref : Listed()) {
        if (Camera* camera = ref.Get()) cameras.push_back(camera);
    }
    return cameras;
}

// Counts through allCameras() so that entries with a null Ref are left out.
int Camera::allCamerasCount() { return static_cast<int>(allCameras().size()); }

// A camera already listed keeps its place and gets no second entry. One that was disabled has left
// the list, so enabling it again puts it at the end.
void Camera::OnEnable() {
    std::vector<Ref<Camera>>& listed = Listed();
    const Ref<Camera> self(this);
    for (const Ref<Camera>& ref : listed)
        if (ref.IsSame(self)) return;
    listed.push_back(self);
}

void Camera::OnDisable() {
    std::vector<Ref<Camera>>& listed = Listed();
    const Ref<Camera> self(this);
    // Destroyed cameras leave too; their handles are absent by now or soon.
    std::erase_if(listed, [&](const Ref<Camera>& ref) { return ref.IsSame(self) || !ref; });
}

float Camera::fieldOfView() const { return HeldFov(_fieldOfView); }
void Camera::SetFieldOfView(float degrees) { _fieldOfView = HeldFov(degrees); }

float Camera::nearClipPlane() const { return HeldAtLeast(_nearClipPlane, kMinNear); }
void Camera::SetNearClipPlane(float distance) { _nearClipPlane = HeldAtLeast(distance, kMinNear); }

// The gap is applied on reading because the near plane may have moved since the far one was
// stored: far 10 with near raised to 20 reads as 20.0001. A NaN far plane fails the comparison and
// takes the same path.
float Camera::farClipPlane() const {
    const float near = nearClipPlane();
    return _farClipPlane > near ? _farClipPlane : near + kMinFarGap;
}
void Camera::SetFarClipPlane(float distance) {
    _farClipPlane = distance > nearClipPlane() ? distance : nearClipPlane() + kMinFarGap;
}

float Camera::orthographicSize() const { return HeldAtLeast(std::fabs(_orthographicSize), kMinOrthographicSize); }
void Camera::SetOrthographicSize(float halfHeight) {
    _orthographicSize = HeldAtLeast(std::fabs(halfHeight), kMinOrthographicSize);
}

// An empty pixel rectangle gives 1 instead of a division by zero.
float Camera::aspect() const {
    if (_aspect > 0.0f && std::isfinite(_aspect)) return _aspect;
    const Rect pixels = pixelRect();
    if (pixels.width <= 0.0f || pixels.height <= 0.0f) return 1.0f;
    return pixels.width / pixels.height;
}

// Rejected values are stored as 0, the same state ResetAspect leaves.
void Camera::SetAspect(float aspect) { _aspect = aspect > 0.0f && std::isfinite(aspect) ? aspect : 0.0f; }

// Clips the edges, not the size: x -0.5 with width 1 on a 1920 pixel wide screen becomes 0 to 960.
// Taking the max with the low edge turns a negative width or height into an empty rectangle.
Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    auto held01 = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
    const float xMin = held01(_rect.xMin());
    const float yMin = held01(_rect.yMin());
    const float xMax = std::max(xMin, held01(_rect.xMax()));
    const float yMax = std::max(yMin, held01(_rect.yMax()));
    return Rect::MinMaxRect(xMin * w, yMin * h, xMax * w, yMax * h);
}

// The minimum of 1 also keeps ScreenToViewportPoint from dividing by zero.
int Camera::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(pixelRect().width))); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(pixelRect().height))); }

// Inverts the camera's placement by undoing the translation first, then the rotation. The final
// scale flips z, so a point 5 in front ends up at z = -5.
Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const Matrix4x4 worldToLocal = Matrix4x4::Rotate(Quaternion::Inverse(t.rotation())) * Matrix4x4::Translate(-t.position());
    return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * worldToLocal;
}

Matrix4x4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (_orthographic) {
        const float size = orthographicSize();
        return Matrix4x4::Ortho(-size * a, size * a, -size, size, nearClipPlane(), farClipPlane());
    }
    return Matrix4x4::Perspective(fieldOfView(), a, nearClipPlane(), farClipPlane());
}

float Camera::TanHalfFov() const { return std::tan(fieldOfView() * Mathf::Deg2Rad * 0.5f); }

// Divides by the view's half extents at the point's depth. With a 90 degree field of view, aspect
// 1 and depth 10 the half width is 10, so local x = 5 gives 0.5 + 0.5 * 5 / 10 = 0.75.
Vector3 Camera::WorldToViewportPoint(Vector3 position) const {
    const Transform& t = transform();
    const Vector3 local = Quaternion::Inverse(t.rotation()) * (position - t.position());
    const float a = aspect();
    float halfWidth, halfHeight;
    if (_orthographic) {
        halfHeight = orthographicSize();
        halfWidth = halfHeight * a;
    } else {
        halfHeight = local.z * TanHalfFov();
        halfWidth = halfHeight * a;
    }
    return {0.5f + 0.5f * local.x / halfWidth, 0.5f + 0.5f * local.y / halfHeight, local.z};
}

// Inverse of the scaling in WorldToViewportPoint, so the two must change together: 0.75 at half
// width 10 gives (1.5 - 1) * 10 = 5.
Vector3 Camera::ViewportToLocal(Vector3 viewport) const {
    const float a = aspect();
    const float halfHeight = _orthographic ? orthographicSize() : viewport.z * TanHalfFov();
    return {(2.0f * viewport.x - 1.0f) * halfHeight * a, (2.0f * viewport.y - 1.0f) * halfHeight, viewport.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 position) const {
    const Transform& t = transform();
    return t.position() + t.rotation() * ViewportToLocal(position);
}

// Uses the same rounded sizes as ViewportToScreenPoint, so that converting there and back cancels
// out.
Vector3 Camera::ScreenToViewportPoint(Vector3 position) const {
    const Rect pixels = pixelRect();
    const float w = static_cast<float>(pixelWidth());
    const float h = static_cast<float>(pixelHeight());
    return {(position.x - pixels.x) / w, (position.y - pixels.y) / h, position.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 position) const {
    const Rect pixels = pixelRect();
    const float w = static_cast<float>(pixelWidth());
    const float h = static_cast<float>(pixelHeight());
    return {pixels.x + position.x * w, pixels.y + position.y * h, position.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 position) const { return ViewportToScreenPoint(WorldToViewportPoint(position)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 position) const { return ViewportToWorldPoint(ScreenToViewportPoint(position)); }

// The near distance is held above zero, so under perspective the origin differs from the camera's
// position and their difference gives a direction.
Ray Camera::ViewportPointToRay(Vector3 position) const {
    const Transform& t = transform();
    const Vector3 origin = ViewportToWorldPoint({position.x, position.y, nearClipPlane()});
    if (_orthographic) return Ray(origin, t.forward());
    return Ray(origin, origin - t.position());
}

Ray Camera::ScreenPointToRay(Vector3 position) const { return ViewportPointToRay(ScreenToViewportPoint(position)); }

// The numbers repeat the enumerators' values in Camera.h and must be kept equal to them.
void detail::RegisterCamera() {
    RegisterEnum<CameraClearFlags>("CameraClearFlags", {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
}

}  // namespace kiln
