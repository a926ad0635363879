#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Ray.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector3.h"

#include <vector>

namespace kiln {

/// What a camera clears its part of the screen to before it draws. Skybox
/// clears to the background colour, then draws RenderSettings::skybox over
/// it when there is one; SolidColor clears to the background colour alone.
enum class CameraClearFlags : int { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

/// A view into the world: where it looks from (its object's transform: world
/// position and rotation, scale ignored), what it takes in (perspective or
/// orthographic projection, clip planes) and where on the screen it goes
/// (`rect`). It answers the conversions between world, viewport and screen
/// points; the renderer reads it to draw, headless runs only compute.
///
/// Coordinates: the camera looks along its transform's forward (+z); the
/// viewport runs from (0, 0) at the bottom left to (1, 1) at the top right of
/// the camera's rectangle; screen points are pixels with y = 0 at the bottom
/// of the screen (kiln::Screen). In a viewport or screen point z is the
/// distance in front of the camera along its forward axis, negative behind
/// it; a point behind the camera still gets x and y (mirrored through the
/// centre, as the projection does), so test z before using them. A point in
/// the camera's own plane (z = 0) under a perspective projection gets
/// non-finite x and y.
///
/// Values from scene files are not trusted: when used, the field of view is
/// held to [0.01, 179] degrees, the near plane to at least 0.0001, the far
/// plane to beyond the near one, the orthographic size to at least 0.0001
/// (its sign ignored) and a non-positive or non-finite aspect counts as
/// unset. The setters store the same held values.
///
/// Cameras that are enabled on active objects are listed in the order they
/// were enabled (a loaded scene enables in file order). Main thread only.
class Camera final : public Behaviour {
    KILN_COMPONENT(Camera, Behaviour);

public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    Camera();
    ~Camera() override;

    /// The first listed camera whose object is tagged "MainCamera"; nullptr
    /// when there is none. A loan for the current block.
    static Camera* main();
    /// Every listed camera (enabled, on an active object), in enabling order.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    /// Vertical field of view in degrees (perspective only); 60 by default.
    float fieldOfView() const;
    void SetFieldOfView(float degrees);
    /// Distances in front of the camera, metres; 0.3 and 1000 by default.
    float nearClipPlane() const;
    void SetNearClipPlane(float distance);
    float farClipPlane() const;
    void SetFarClipPlane(float distance);
    bool orthographic() const { return _orthographic; }
    void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
    /// Half the height of the orthographic view, metres; 5 by default.
    float orthographicSize() const;
    void SetOrthographicSize(float halfHeight);
    /// Width over height: the pixel rectangle's unless set.
    float aspect() const;
    void SetAspect(float aspect);
    /// Back to following the pixel rectangle.
    void ResetAspect() { _aspect = 0.0f; }

    /// The camera's part of the screen in viewport units ((0, 0, 1, 1) = the
    /// whole screen). Stored as given; the pixel rectangle clips it to the screen.
    Rect rect() const { return _rect; }
    void SetRect(Rect viewport) { _rect = viewport; }
    /// rect clipped to [0, 1] and scaled to the screen, pixels.
    Rect pixelRect() const;
    /// The pixel rectangle's size rounded to whole pixels, at least 1.
    int pixelWidth() const;
    int pixelHeight() const;

    /// Drawing order: cameras with a larger depth draw later (on top).
    float depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    CameraClearFlags clearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
    Color backgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(Color colour) { _backgroundColor = colour; }
    /// The layers this camera draws: bit n set draws objects (and
    /// Graphics::DrawMesh calls) on layer n. Every layer (-1) by default.
    int cullingMask() const { return _cullingMask; }
    void SetCullingMask(int mask) { _cullingMask = mask; }

    /// World to view space, where the camera looks down -z (the OpenGL
    /// convention Matrix4x4::Perspective expects).
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    /// View space to clip space (OpenGL depth range -1..1).
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 position) const;
    Vector3 WorldToScreenPoint(Vector3 position) const;
    /// z is the distance in front of the camera at which the point lies.
    Vector3 ViewportToWorldPoint(Vector3 position) const;
    Vector3 ScreenToWorldPoint(Vector3 position) const;
    Vector3 ScreenToViewportPoint(Vector3 position) const;
    Vector3 ViewportToScreenPoint(Vector3 position) const;
    /// The ray from the near plane through the point (z ignored): from the
    /// camera's position outwards under a perspective projection, along the
    /// camera's forward under an orthographic one. Unit direction.
    Ray ViewportPointToRay(Vector3 position) const;
    Ray ScreenPointToRay(Vector3 position) const;

    static void Reflect(TypeBuilder<Camera>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float TanHalfFov() const;
    /// The point in camera space (+z forward) for a viewport point.
    Vector3 ViewportToLocal(Vector3 viewport) const;

    float _fieldOfView = 60.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    float _aspect = 0.0f;  // 0: follow the pixel rectangle
    Rect _rect{0.0f, 0.0f, 1.0f, 1.0f};
    float _depth = 0.0f;
    CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
    Color _backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    int _cullingMask = -1;
};

}  // namespace kiln
