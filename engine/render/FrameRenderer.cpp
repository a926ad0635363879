/*
 * Turns the scene into one frame: RenderFrame takes the queued meshes, sorts the cameras by depth,
 * reads the enabled renderers once, then gives each camera a culled and sorted list of items. When
 * a window is being drawn, that list first shapes the sun's shadow map, then draws as opaque
 * items, sky, blended items, particles, debug shapes and canvases. The finished calls move into
 * the list behind LastFrameDrawCalls, which is filled the same way with no window open. Lighting
 * and drawables are gathered once and shared by the cameras, while items and the shadow view are
 * rebuilt for each one.
 */
#include "engine/render/FrameRenderer.h"

#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/detail/BoundsMath.h"
#include "engine/render/detail/CanvasRenderer.h"
#include "engine/render/detail/DebugDrawPass.h"
#include "engine/render/detail/DrawQueue.h"
#include "engine/render/detail/GlDevice.h"
#include "engine/render/detail/ParticlePass.h"
#include "engine/render/detail/SkyPass.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/EngineContext.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>

namespace kiln {

namespace {

// RenderFrame clears and refills this list, and LastFrameDrawCalls hands out a reference to it, so
// a caller who wants to keep the calls past the next render phase must copy them.
ContextSlot<std::vector<DrawCall>> gLast;
std::vector<DrawCall>& Last() { return gLast.Get(); }

// Starts true and changes only through SetHeadlessRecord. RenderFrame and rendersAnything both
// read it, so what they skip stays in step.
bool& HeadlessRecord() {
    static bool record = true;
    return record;
}

// A draw call with the keys that cull and order it. The keys stay out of DrawCall because they
// mean something only for one camera in one frame; just the call moves on into the record.
struct Item {
    DrawCall call;
    int queue = Material::kGeometryQueue;
    Bounds bounds;           // in the world
    float distance = 0.0f;   // from the camera to the bounds' centre (for blended queues)
};

// The range test comes first because shifting a 32-bit value by a negative amount or by 32 or more
// is undefined. A mask of 5 (binary 101) draws layers 0 and 2 and skips layer 1.
bool LayerDrawn(const Camera& camera, int layer) {
    return layer >= 0 && layer <= 31 && ((static_cast<unsigned>(camera.cullingMask()) >> layer) & 1u) != 0;
}

// Bounds must already be in world space, like the eye. The distance runs to their centre, so two
// blended surfaces sort by their middles and not by their nearest points.
void AddItem(std::vector<Item>& items, DrawCall call, const Material& material, const Bounds& bounds,
             Vector3 eye) {
    Item item;
    item.queue = material.renderQueue();
    item.bounds = bounds;
    item.distance = (bounds.center - eye).magnitude();
    item.call = std::move(call);
    items.push_back(std::move(item));
}

// A renderer that draws this frame, read once for every camera and the
// shadow pass.
struct Drawable {
    Renderer* renderer = nullptr;
    Mesh* mesh = nullptr;
    Bounds bounds;
    Matrix4x4 matrix;
    int layer = 0;
};

// Holds plain pointers, so the list is good only within the RenderFrame call that built it.
// Renderers that are absent, inactive or without a mesh are left out here, so later code uses the
// pointers without testing them.
std::vector<Drawable> GatherDrawables() {
    std::vector<Drawable> drawables;
    drawables.reserve(detail::AllRenderers().size());
    for (const Ref<Renderer>& ref : detail::AllRenderers()) {
        Renderer* renderer = ref.Get();
        if (!renderer || !renderer->isActiveAndEnabled()) continue;
        Mesh* mesh = renderer->drawnMesh();
        if (!mesh) continue;
        drawables.push_back({renderer, mesh, renderer->bounds(), renderer->transform().localToWorldMatrix(),
                             renderer->gameObject().layer()});
    }
    return drawables;
}

void CollectRenderers(Camera& camera, std::span<const Plane> planes, const std::vector<Drawable>& drawables,
                      std::vector<Item>& items) {
    const Vector3 eye = camera.transform().position();
    for (const Drawable& drawable : drawables) {
        if (!LayerDrawn(camera, drawable.layer) || !GeometryUtility::TestPlanesAABB(planes, drawable.bounds)) continue;
        // The smaller count wins: a mesh with three sub-meshes and two materials draws sub-meshes
        // 0 and 1, and materials beyond the last sub-mesh go unused.
        const int count = std::min(drawable.mesh->subMeshCount(), drawable.renderer->materialCount());
        for (int i = 0; i < count; ++i) {
            Material* material = drawable.renderer->sharedMaterialAt(i);
            // An empty material slot skips its own sub-mesh only; the later ones keep their index
            // and so their material.
            if (!material) continue;
            DrawCall call;
            call.camera = &camera;
            call.mesh = drawable.mesh;
            call.subMesh = i;
            call.matrix = drawable.matrix;
            call.material = material;
            call.layer = drawable.layer;
            call.renderer = drawable.renderer;
            call.properties = drawable.renderer->propertyBlock();
            AddItem(items, std::move(call), *material, drawable.bounds, eye);
        }
    }
}

void CollectQueued(Camera& camera, std::span<const Plane> planes, const std::vector<detail::QueuedDraw>& queued,
                   std::vector<Item>& items) {
    const Vector3 eye = camera.transform().position();
    for (const detail::QueuedDraw& draw : queued) {
        // The flag, not the reference, says whether the call was meant for one camera, so a call
        // whose camera is gone is not mistaken for one meant for all cameras.
        if (draw.forOneCamera && !draw.camera.IsSame(&camera)) continue;
        Mesh* mesh = draw.mesh.Get();
        Material* material = draw.material.Get();
        // The mesh may have lost sub-meshes since the call.
        if (!mesh || !material || draw.subMesh >= mesh->subMeshCount() || !LayerDrawn(camera, draw.layer)) continue;
        // The mesh's bounds are in its own space. They need the draw's matrix before they can be
        // tested against world-space planes or measured from the eye.
        const Bounds bounds = detail::TransformAabb(draw.matrix, mesh->bounds());
        if (!GeometryUtility::TestPlanesAABB(planes, bounds)) continue;
        DrawCall call;
        call.camera = &camera;
        call.mesh = mesh;
        call.subMesh = draw.subMesh;
        call.matrix = draw.matrix;
        call.material = material;
        call.layer = draw.layer;
        call.properties = draw.properties;
        AddItem(items, std::move(call), *material, bounds, eye);
    }
}

// The order of the two collecting calls matters: the sort is stable, so renderers stay ahead of
// queued draws wherever the sort keys tie.
std::vector<Item> CollectForCamera(Camera& camera, const std::vector<Drawable>& drawables,
                                   const std::vector<detail::QueuedDraw>& queued) {
    const std::array<Plane, 6> planes = GeometryUtility::CalculateFrustumPlanes(camera);
    std::vector<Item> items;
    CollectRenderers(camera, planes, drawables, items);
    CollectQueued(camera, planes, queued, items);
    // Opaque items A and B of one queue with blended ones at 4 m and 9 m come out as A, B, 9 m, 4
    // m. RenderFrame relies on the queues being ascending to find where the blended part starts.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        // Blended surfaces must cover what lies behind them: farthest first.
        if (a.queue > Material::kLastOpaqueQueue) return a.distance > b.distance;
        // Equal opaque items compare as equivalent, which leaves them in the order they were
        // collected.
        return false;
    });
    return items;
}

// Equal depths keep the order of allCameras, because the sort is stable.
std::vector<Camera*> CamerasInDrawingOrder() {
    std::vector<Camera*> cameras = Camera::allCameras();
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return cameras;
}

// Flattens the render settings and lights into one value for the device. Only the first
// directional light in allLights order becomes the sun; further ones add nothing.
detail::SceneLighting GatherLighting() {
    detail::SceneLighting lighting;
    lighting.ambient = RenderSettings::ambientLight();
    lighting.ambientMode = static_cast<int>(RenderSettings::ambientMode());
    lighting.ambientSky = RenderSettings::ambientSkyColor();
    lighting.ambientEquator = RenderSettings::ambientEquatorColor();
    lighting.ambientGround = RenderSettings::ambientGroundColor();
    lighting.fog = RenderSettings::fog();
    lighting.fogColor = RenderSettings::fogColor();
    lighting.fogStart = RenderSettings::fogStartDistance();
    lighting.fogEnd = RenderSettings::fogEndDistance();
    bool haveSun = false;
    for (Light* light : Light::allLights()) {
        const Color c = light->color();
        const float k = light->intensity();
        // Intensity is folded into the colour, so channels may pass 1: (0.5, 1, 0.2) at intensity
        // 2 becomes (1, 2, 0.4). Alpha stays 1 whatever the light's own alpha is.
        const Color scaled(c.r * k, c.g * k, c.b * k, 1.0f);
        if (light->type() == LightType::Directional) {
            if (haveSun) continue;
            haveSun = true;
            // A light shines along its forward axis, so the direction towards the sun is the
            // opposite one. FitShadowView expects this sign.
            lighting.towardsSun = -light->transform().forward();
            lighting.sunColor = scaled;
            if (light->shadows() != LightShadows::None) {
                lighting.sunShadowStrength = light->shadowStrength();
                lighting.sunSoftShadows = light->shadows() == LightShadows::Soft;
            }
        } else if (static_cast<int>(lighting.points.size()) < Light::kMaxPointLights) {
            // Lights that are not directional are taken in allLights order until kMaxPointLights
            // is reached, and the rest are dropped without regard to how near or bright they are.
            lighting.points.push_back({light->transform().position(), scaled, light->range()});
        }
    }
    return lighting;
}

// Metres behind the shadowed region the sun's view starts, so tall casters
// outside it still throw their shadows in.
constexpr float kShadowCasterReach = 60.0f;
// Also sets the snapping step in FitShadowView, so it has to match the real width of the shadow
// map or the snapping no longer lands on whole texels.
constexpr int kShadowMapTexels = 2048;

// Two matrices share one sun view: viewProjection covers the whole bounding sphere and places
// shadows in the map, while casterBox is a tighter box used only to cull casters.
struct ShadowView {
    Matrix4x4 viewProjection;
    Matrix4x4 casterBox;   // world to the clip space of the sun's view round the shadowed region alone
    Rect region;           // the shadowed region in the map's [0, 1] square
    float distance = 0.0f;
};

// An orthographic view from the sun round the bounding sphere of the part
// of the camera's view nearer than the shadow distance. The sphere keeps
// its size as the camera turns, and its centre moves in whole texels, so
// shadow edges do not crawl.
std::optional<ShadowView> FitShadowView(const Camera& camera, Vector3 towardsSun, const std::vector<Item>& items) {
    const float nearPlane = camera.nearClipPlane();
    // Beyond about 50 m a 2,048-texel map would blur the racers' shadows.
    const float distance = std::min({QualitySettings::shadowDistance(), camera.farClipPlane(), 50.0f});
    // Written as a negated comparison so that a NaN distance is refused too. A sun direction of
    // almost no length cannot be normalized, so it gives no view either.
    if (!(distance > nearPlane) || towardsSun.sqrMagnitude() < 1e-6f) return std::nullopt;
    const Transform& eye = camera.transform();
    const Vector3 forward = eye.forward(), right = eye.right(), up = eye.up();
    float halfHeightNear, halfHeightFar;
    if (camera.orthographic()) {
        halfHeightNear = halfHeightFar = camera.orthographicSize();
    } else {
        // The field of view is the full vertical angle, hence the half. At 60 degrees tanHalf is
        // about 0.577, so a slice 50 m away is about 28.9 m from its middle to its top.
        const float tanHalf = std::tan(camera.fieldOfView() * Mathf::Deg2Rad * 0.5f);
        halfHeightNear = nearPlane * tanHalf;
        halfHeightFar = distance * tanHalf;
    }
    const float aspect = camera.aspect();
    Vector3 corners[8];
    int k = 0;
    // Four corners of the near slice, then four of the far one at the shadow distance, which fill
    // all eight places.
    for (int slice = 0; slice < 2; ++slice) {
        const float d = slice == 0 ? nearPlane : distance;
        const float h = slice == 0 ? halfHeightNear : halfHeightFar;
        for (int sy = -1; sy <= 1; sy += 2)
            for (int sx = -1; sx <= 1; sx += 2)
                corners[k++] = eye.position() + forward * d + right * (h * aspect * static_cast<float>(sx)) +
                               up * (h * static_cast<float>(sy));
    }
    Vector3 centre = Vector3::zero();
    for (const Vector3& c : corners) centre += c;
    centre = centre / 8.0f;
    float radius = 0.0f;
    for (const Vector3& c : corners) radius = std::max(radius, (c - centre).magnitude());
    // Rounding up to a whole metre hides tiny float differences between frames. Without it the
    // texel size below would vary slightly and the snapping would no longer hold the edges still.
    radius = std::ceil(radius);

    // LookRotation needs an up vector that is not parallel to the view. With the sun almost
    // straight overhead or below, world up would be, so world forward takes its place.
    const Vector3 sunUp = std::fabs(towardsSun.normalized().y) > 0.99f ? Vector3::forward() : Vector3::up();
    const Quaternion rotation = Quaternion::LookRotation(-towardsSun, sunUp);
    const Matrix4x4 worldToLight = Matrix4x4::Rotate(Quaternion::Inverse(rotation));
    // Snap the centre, in the sun's axes, to the map's texels.
    const float texel = 2.0f * radius / static_cast<float>(kShadowMapTexels);
    // Only x and y are snapped, as depth does not move texels sideways. With a radius of 32 a
    // texel is 64 / 2048 = 0.03125 m, so a local x of 1.01 falls back to 1.0.
    Vector3 local = worldToLight.MultiplyPoint3x4(centre);
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    centre = Matrix4x4::Rotate(rotation).MultiplyPoint3x4(local);

    // The eye sits the radius plus 60 m from the centre, so the sphere spans depths 60 to 2 *
    // radius + 60. That far end is the projection's far plane: 124 m for a radius of 32.
    const Vector3 from = centre + towardsSun.normalized() * (radius + kShadowCasterReach);
    // The z flip turns the rotation's +z forward into the -z forward that the orthographic
    // projection expects. Points in front of the sun's eye therefore have negative z below.
    const Matrix4x4 view = Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * worldToLight * Matrix4x4::Translate(-from);
    const Matrix4x4 projection =
        Matrix4x4::Ortho(-radius, radius, -radius, radius, 0.1f, 2.0f * radius + kShadowCasterReach);
    // Casters matter only where their shadows can fall on the region: the
    // box round its corners as the sun sees them, reaching up to the sun.
    Vector3 low = view.MultiplyPoint3x4(corners[0]), high = low;
    for (const Vector3& c : corners) {
        const Vector3 p = view.MultiplyPoint3x4(c);
        low = Vector3::Min(low, p);
        high = Vector3::Max(high, p);
    }
    // Narrowed to the lit opaque surfaces the camera draws: most of a view
    // is often sky.
    Vector3 seenLow = Vector3::one() * Mathf::Infinity, seenHigh = -seenLow;
    // Starting from an inverted, infinite box means that with no lit opaque item the limits cross,
    // and the test further down returns no view, so the shadow pass is skipped.
    for (const Item& item : items) {
        const Material* material = item.call.material.Get();
        if (item.queue > Material::kLastOpaqueQueue || !material || material->isUnlit()) continue;
        const Bounds bounds = detail::TransformAabb(view, item.bounds);
        seenLow = Vector3::Min(seenLow, bounds.min());
        seenHigh = Vector3::Max(seenHigh, bounds.max());
    }
    // Only the sides are narrowed. Depth keeps the corners' range, since a caster may stand
    // anywhere between the sun and the surface it shades.
    low.x = std::max(low.x, seenLow.x);
    low.y = std::max(low.y, seenLow.y);
    high.x = std::min(high.x, seenHigh.x);
    high.y = std::min(high.y, seenHigh.y);
    if (!(low.x < high.x && low.y < high.y)) return std::nullopt;
    // The sun looks down -z, so low.z belongs to the farthest corner and -low.z is its distance.
    // The box starts close to the eye, which keeps tall casters in front of the region.
    const Matrix4x4 box = Matrix4x4::Ortho(low.x, high.x, low.y, high.y, 0.1f, -low.z);
    // Receivers are read a little off their surface (see the lit shader).
    constexpr float kReadOffset = 0.1f;
    // Maps [-radius, radius] to [0, 1], widened by the read offset. With a radius of 32, a low x
    // of -16 gives (-16.1 + 32) / 64 = 0.248 and a high x of 16 gives 0.752.
    const float u0 = (low.x - kReadOffset + radius) / (2.0f * radius), v0 = (low.y - kReadOffset + radius) / (2.0f * radius);
    const float u1 = (high.x + kReadOffset + radius) / (2.0f * radius), v1 = (high.y + kReadOffset + radius) / (2.0f * radius);
    return ShadowView{projection * view, box * view, Rect(u0, v0, u1 - u0, v1 - v0), distance};
}

// Opaque, lit renderers whose shadows can fall on the region draw into the
// shadow map.
void DrawShadowCasters(const ShadowView& view, const std::vector<Drawable>& drawables) {
    // Tests the full drawable list, not the camera's items, because a caster out of the camera's
    // view can still shade what is in it. Queued mesh draws are not in that list and so cast
    // nothing here.
    const std::array<Plane, 6> planes = GeometryUtility::CalculateFrustumPlanes(view.casterBox);
    for (const Drawable& drawable : drawables) {
        if (!GeometryUtility::TestPlanesAABB(planes, drawable.bounds)) continue;
        const int count = std::min(drawable.mesh->subMeshCount(), drawable.renderer->materialCount());
        for (int i = 0; i < count; ++i) {
            const Material* material = drawable.renderer->sharedMaterialAt(i);
            if (!material || material->isUnlit() || material->renderQueue() > Material::kLastOpaqueQueue) continue;
            detail::GlDevice::DrawShadowCaster(*drawable.mesh, i, drawable.matrix);
        }
    }
}

// Does nothing when the sun's shadows have no strength, no region fits or the device declines to
// begin. EndShadowMap runs only after a successful BeginShadowMap.
void RenderShadowMap(const Camera& camera, const detail::SceneLighting& lighting, const std::vector<Item>& items,
                     const std::vector<Drawable>& drawables) {
    if (lighting.sunShadowStrength <= 0.0f) return;
    const std::optional<ShadowView> view = FitShadowView(camera, lighting.towardsSun, items);
    if (!view) return;
    if (!detail::GlDevice::BeginShadowMap(view->viewProjection, view->region, view->distance * 0.8f, view->distance))
        return;
    DrawShadowCasters(*view, drawables);
    detail::GlDevice::EndShadowMap();
}

// How many pixels a metre spans at a distance from the camera.
struct PixelScale {
    float perMetreAtOne = 0.0f;   // perspective: at one metre, falling with the distance
    float nearest = 0.0f;         // the near plane
    float flat = 0.0f;            // orthographic: everywhere

    float At(float distance) const {
        // A positive flat value marks an orthographic camera. Otherwise the distance is held at
        // the near plane or beyond, because RenderFrame may pass zero or less when the camera is
        // inside an object's bounds.
        return flat > 0.0f ? flat : perMetreAtOne / std::max(distance, nearest);
    }
};

// A view 1,080 pixels high at 60 degrees gives about 935 pixels per metre at 1 m and 93.5 at 10 m.
// An orthographic size of 5 gives 108 everywhere. The small floors avoid dividing by zero.
PixelScale PixelScaleOf(const Camera& camera, Rect pixels) {
    PixelScale scale;
    if (camera.orthographic()) {
        scale.flat = pixels.height / std::max(2.0f * camera.orthographicSize(), 1e-6f);
    } else {
        scale.perMetreAtOne = pixels.height / std::max(2.0f * std::tan(camera.fieldOfView() * Mathf::Deg2Rad * 0.5f), 1e-6f);
        scale.nearest = std::max(camera.nearClipPlane(), 1e-3f);
    }
    return scale;
}

// The camera's pixel rectangle (screen units) in drawable pixels, which
// differ on high-density displays.
Rect ToDrawable(Rect pixels, int drawableWidth, int drawableHeight) {
    // With a screen 800 units wide and a drawable of 1,600 pixels the factor is 2, so a rectangle
    // at x 400 with width 400 becomes x 800, width 800.
    const float sx = static_cast<float>(drawableWidth) / static_cast<float>(Screen::width());
    const float sy = static_cast<float>(drawableHeight) / static_cast<float>(Screen::height());
    return Rect(pixels.x * sx, pixels.y * sy, pixels.width * sx, pixels.height * sy);
}

}  // namespace

const std::vector<DrawCall>& FrameRenderer::LastFrameDrawCalls() { return Last(); }

bool FrameRenderer::SaveScreenshot(const std::string& path) {
    if (!Window::isOpen()) return false;
    const int w = Window::drawableWidth();
    const int h = Window::drawableHeight();
    if (w <= 0 || h <= 0) return false;
    // RGB: blending leaves the back buffer's alpha meaningless, and what a
    // player sees is opaque.
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    // GL pads rows to 4 bytes by default. An image 101 pixels wide has rows of 303 bytes, which
    // would be padded to 304 and run past the end of the tightly packed buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // GL's rows run from the bottom, a PNG's from the top.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3);
    // The flip setting is global to the image writer, so it is put back for other code that writes
    // images.
    stbi_flip_vertically_on_write(0);
    if (!ok) Debug::LogError("FrameRenderer: cannot write the screenshot '" + path + "'");
    return ok != 0;
}

void FrameRenderer::SetHeadlessRecord(bool record) { HeadlessRecord() = record; }

bool FrameRenderer::rendersAnything() { return Window::isOpen() || HeadlessRecord(); }

void FrameRenderer::RenderFrame() {
    std::vector<DrawCall>& last = Last();
    // Cleared before the early return, so a skipped phase leaves an empty list and not the one
    // from an older frame.
    last.clear();
    // Also taken before the early return. Otherwise calls queued while nothing is recorded would
    // pile up and appear in a later frame.
    const std::vector<detail::QueuedDraw> queued = detail::TakeQueuedDraws();
    if (!Window::isOpen() && !HeadlessRecord()) return;
    const std::vector<Camera*> cameras = CamerasInDrawingOrder();

    const int drawableWidth = Window::drawableWidth();
    const int drawableHeight = Window::drawableHeight();
    // False with no window or when the device cannot begin the frame. The cameras are still walked
    // and their calls recorded; the device calls below are skipped.
    const bool drawing = Window::isOpen() && detail::GlDevice::BeginFrame(drawableWidth, drawableHeight);
    if (drawing && cameras.empty()) detail::GlDevice::ClearWindow(Color::black());
    const detail::SceneLighting lighting = drawing ? GatherLighting() : detail::SceneLighting();

    const std::vector<Drawable> drawables = cameras.empty() ? std::vector<Drawable>() : GatherDrawables();
    for (Camera* camera : cameras) {
        std::vector<Item> items = CollectForCamera(*camera, drawables, queued);
        const Rect pixels = ToDrawable(camera->pixelRect(), drawableWidth, drawableHeight);
        if (drawing) {
            // Needs this camera's items, so it follows the collecting, and it comes before the
            // camera begins so that the map is ready when the meshes draw.
            RenderShadowMap(*camera, lighting, items, drawables);
            detail::GlDevice::BeginCamera(*camera, pixels, lighting);
        }
        const PixelScale scale = PixelScaleOf(*camera, pixels);
        // Subtracting the length of the extents gives the distance to the near side of the
        // bounding sphere: a centre at 10 m with extents of length 3 is scaled as if at 7 m. Large
        // objects are thus judged by their closest part. Without this call triangles stays 0.
        auto draw = [&](Item& item) {
            item.call.triangles =
                detail::GlDevice::Draw(*item.call.mesh.Get(), item.call.subMesh, item.call.matrix, *item.call.material.Get(),
                                       item.call.properties, scale.At(item.distance - item.bounds.extents.magnitude()));
        };
        // The sky after the opaque queues, behind them: it shades only the
        // pixels they left uncovered.
        const auto firstBlended = std::find_if(items.begin(), items.end(),
                                               [](const Item& item) { return item.queue > Material::kLastOpaqueQueue; });
        if (drawing) std::for_each(items.begin(), firstBlended, draw);
        detail::SkyPass::Draw(*camera, pixels, drawing);
        if (drawing) {
            // The sky pass draws in between, so the device is told to take up mesh drawing again
            // before the blended items. With none of those, firstBlended is the end and the loop
            // does nothing.
            detail::GlDevice::ResumeDraws();
            std::for_each(firstBlended, items.end(), draw);
        }
        detail::ParticlePass::Draw(*camera, pixels, drawing);
        detail::DebugDrawPass::Draw(*camera, pixels, drawing);
        // Before the next camera, which may clear this part of the window.
        if (drawing) detail::CanvasRenderer::DrawThroughCamera(*camera, pixels);
        // Moves the calls out, so it must stay after the last use of the items. Appending camera
        // by camera keeps the record in drawing order.
        for (Item& item : items) last.push_back(std::move(item.call));
    }
    if (drawing) {
        detail::CanvasRenderer::DrawOverlays(drawableWidth, drawableHeight);
        detail::GlDevice::EndFrame();
    }
}

}  // namespace kiln
