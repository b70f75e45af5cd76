/*
 * Keeps process-wide lists of enabled drawables, cameras and lights, and fills a RenderFrame from
 * them. OnEnable adds a component to its list; OnDisable and the destructor both take it out, so
 * the raw pointers held there do not outlive their objects. Collect copies camera and light values
 * into the frame, then has the drawables add their own items through Submit. The camera
 * conversions share one viewport rectangle in pixels, so screen and world points are measured
 * against the same area.
 */
#include "engine/render/components.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/object/scene.h"
#include "engine/object/transform.h"
#include "engine/platform/quality_settings.h"

namespace engine {

namespace {

std::vector<Drawable*>& Drawables() {
    static std::vector<Drawable*> list;
    return list;
}
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> list;
    return list;
}
std::vector<Light*>& Lights() {
    static std::vector<Light*> list;
    return list;
}
glm::ivec2& Screen() {
    static glm::ivec2 size{540, 960};
    return size;
}

}  // namespace

// ---- Drawable --------------------------------------------------------------------------------

Drawable::~Drawable() {
    Unregister();
}

void Drawable::OnEnable() {
    // A repeated OnEnable must not add a second entry: registryIndex_ can track only one place in
    // the list.
    if (registryIndex_ >= 0) return;
    registryIndex_ = static_cast<int>(Drawables().size());
    Drawables().push_back(this);
}

void Drawable::OnDisable() {
    Unregister();
}

// Removes in constant time by moving the last entry into the vacated place, so the list does not
// keep enable order. From [A, B, C], removing A leaves [C, B] and C's index becomes 0.
void Drawable::Unregister() {
    if (registryIndex_ < 0) return;
    auto& list = Drawables();
    Drawable* last = list.back();
    list[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    list.pop_back();
    // Must come after the index write above: when this object is itself the last entry, that write
    // would otherwise put the old index back.
    registryIndex_ = -1;
}

// This is the live list, not a copy: enabling or disabling a drawable while walking it can
// invalidate iterators or skip an entry.
const std::vector<Drawable*>& Drawable::Active() {
    return Drawables();
}

uint8_t Drawable::DrawLayer() const {
    // DrawQueue tests the layer as a bit of a 32-bit mask and drops anything from 32 up, so layer
    // 40 becomes 31 and -1 becomes 0.
    return static_cast<uint8_t>(std::clamp(gameObject()->layer(), 0, 31));
}

// ---- MeshRenderer ----------------------------------------------------------------------------

const MaterialPtr& MeshRenderer::material() {
    // Copies at most once per assigned material: later calls return the same copy until
    // SetSharedMaterial clears the flag. With no material set, the null pointer is returned as it
    // is.
    if (!ownsCopy_ && sharedMaterial_) {
        sharedMaterial_ = std::make_shared<Material>(*sharedMaterial_);
        ownsCopy_ = true;
    }
    return sharedMaterial_;
}

MeshPtr MeshRenderer::mesh() const {
    // The cached filter is used only while it sits on this renderer's object; otherwise it is
    // looked up again.
    if (!filter_ || filter_->gameObject() != gameObject()) filter_ = gameObject()->GetComponent<MeshFilter>();
    return filter_ ? filter_->mesh : nullptr;
}

Bounds MeshRenderer::bounds() const {
    MeshPtr m = mesh();
    if (!m) return {};
    return m->bounds().Transformed(transform()->localToWorldMatrix());
}

void MeshRenderer::Submit(RenderFrame& frame) {
    if (!filter_) filter_ = gameObject()->GetComponent<MeshFilter>();
    if (!filter_ || !filter_->mesh || !sharedMaterial_) return;
    // The frame receives raw pointers, so the mesh and the material must stay alive until the
    // frame has been drawn.
    frame.Add(filter_->mesh.get(), sharedMaterial_.get(), transform()->localToWorldMatrix(), DrawLayer(),
              static_cast<int16_t>(sortingOrder), tint);
}

// ---- SpriteRenderer --------------------------------------------------------------------------

SpriteRenderer::SpriteRenderer() : material_(std::make_shared<Material>(ShaderKind::Sprite)) {
    std::vector<Vertex> v(4);
    const glm::vec2 corners[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        v[i].position = glm::vec3(corners[i], 0);
        v[i].normal = {0, 0, -1};
        // Moves corners from -0.5..0.5 to 0..1, so the whole texture shows until SetRect narrows
        // it.
        v[i].uv = corners[i] + 0.5f;
    }
    quad_ = std::make_shared<Mesh>(std::move(v), std::vector<uint32_t>{0, 2, 1, 0, 3, 2}, "Sprite");
}

void SpriteRenderer::SetSprite(TexturePtr texture) {
    material_->mainTexture = std::move(texture);
}

void SpriteRenderer::SetRect(glm::vec4 r) {
    auto& v = quad_->EditVertices();
    // Follows the corner order of the constructor, counter-clockwise in XY from the lower left. A
    // rect of (0.5, 0, 0.5, 1) gives u from 0.5 to 1, the right half of the texture.
    v[0].uv = {r.x, r.y};
    v[1].uv = {r.x + r.z, r.y};
    v[2].uv = {r.x + r.z, r.y + r.w};
    v[3].uv = {r.x, r.y + r.w};
    quad_->Changed(false);
}

void SpriteRenderer::Submit(RenderFrame& frame) {
    // The quad is one unit wide, so size becomes its scale directly, and a flip is a negative
    // scale. glm::scale multiplies on the right, which applies it in local space before the
    // object's own transform.
    glm::vec3 s(size.x * (flipX ? -1.0f : 1.0f), size.y * (flipY ? -1.0f : 1.0f), 1);
    frame.Add(quad_.get(), material_.get(), glm::scale(transform()->localToWorldMatrix(), s), DrawLayer(),
              static_cast<int16_t>(sortingOrder));
}

// ---- Camera ----------------------------------------------------------------------------------

Camera::Camera() = default;

Camera::~Camera() {
    Unregister();
}

void Camera::OnEnable() {
    if (registryIndex_ >= 0) return;
    registryIndex_ = static_cast<int>(Cameras().size());
    Cameras().push_back(this);
}

void Camera::OnDisable() {
    Unregister();
}

// The same swap removal as for drawables, with the -1 again written last.
void Camera::Unregister() {
    if (registryIndex_ < 0) return;
    auto& list = Cameras();
    Camera* last = list.back();
    list[registryIndex_] = last;
    last->registryIndex_ = registryIndex_;
    list.pop_back();
    registryIndex_ = -1;
}

const std::vector<Camera*>& Camera::Active() {
    return Cameras();
}

Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : Cameras()) {
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        // The strict comparison keeps the earlier list entry when depths are equal. The loop still
        // runs on, since a tagged camera further down wins over any depth.
        if (!best || c->settings.depth < best->settings.depth) best = c;
    }
    return best;
}

void Camera::SetScreenSize(int width, int height) {
    // A zero or negative size is ignored and the previous one stays, so the conversions keep a
    // usable screen.
    if (width > 0 && height > 0) Screen() = {width, height};
}
glm::ivec2 Camera::screenSize() {
    return Screen();
}

CameraDef Camera::Def() const {
    CameraDef d = settings;
    d.position = transform()->position();
    d.rotation = transform()->rotation();
    return d;
}

glm::ivec2 Camera::pixelSize() const {
    if (settings.targetTexture) return {settings.targetTexture->width(), settings.targetTexture->height()};
    return Screen();
}

CameraView Camera::View() const {
    glm::ivec2 px = pixelSize();
    glm::ivec4 vp = ViewportPixels(settings.viewport, px.x, px.y);
    // The viewport's own shape sets the aspect, not the whole target's; a viewport of zero height
    // falls back to 1 instead of dividing by zero.
    float aspect = vp.w > 0 ? static_cast<float>(vp.z) / vp.w : 1.0f;
    return MakeCameraView(Def(), aspect);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    CameraView v = View();
    glm::ivec2 px = pixelSize();
    glm::ivec4 vp = ViewportPixels(settings.viewport, px.x, px.y);
    glm::vec4 clip = v.viewProjection * glm::vec4(world, 1);
    // Only a w near zero is replaced, to avoid the division. A negative w from behind a
    // perspective camera is kept, so x and y come out mirrored there; callers can tell by the
    // negative z.
    float w = std::abs(clip.w) > 1e-9f ? clip.w : 1e-9f;
    glm::vec2 ndc(clip.x / w, clip.y / w);
    // Maps -1..1 onto the viewport: with vp.x = 0 and vp.z = 540, an ndc.x of 0.5 gives 0.75 * 540
    // = 405.
    return {vp.x + (ndc.x * 0.5f + 0.5f) * vp.z, vp.y + (ndc.y * 0.5f + 0.5f) * vp.w,
            glm::dot(world - v.position(), v.forward())};
}

namespace {
// View-space point under a screen position at view depth z.
glm::vec3 ViewPoint(const CameraDef& d, glm::ivec4 vp, glm::vec2 screen, float z) {
    float aspect = vp.w > 0 ? static_cast<float>(vp.z) / vp.w : 1.0f;
    // The inverse of the mapping in WorldToScreenPoint; the max keeps an empty viewport from
    // dividing by zero.
    glm::vec2 ndc((screen.x - vp.x) / std::max(vp.z, 1) * 2 - 1,
                  (screen.y - vp.y) / std::max(vp.w, 1) * 2 - 1);
    if (d.projection == ProjectionKind::Orthographic)
        return {ndc.x * d.orthographicSize * aspect, ndc.y * d.orthographicSize, z};
    // Half the view height at depth 1. With a field of view of 90, t is 1, so at z = 5 the top
    // edge lies at y = 5. The clamp keeps the tangent finite and positive.
    float t = std::tan(glm::radians(std::clamp(d.fieldOfView, 1.0f, 179.0f)) * 0.5f);
    return {ndc.x * t * aspect * z, ndc.y * t * z, z};
}
}  // namespace

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    CameraDef d = Def();
    glm::ivec2 px = pixelSize();
    glm::ivec4 vp = ViewportPixels(settings.viewport, px.x, px.y);
    return d.position + d.rotation * ViewPoint(d, vp, glm::vec2(screen), screen.z);
}

Camera::Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    CameraDef d = Def();
    glm::ivec2 px = pixelSize();
    glm::ivec4 vp = ViewportPixels(settings.viewport, px.x, px.y);
    if (d.projection == ProjectionKind::Orthographic) {
        // Orthographic rays are parallel: the screen point shifts the origin, and the direction
        // stays the camera's forward.
        glm::vec3 p = ViewPoint(d, vp, screen, 0);
        return {d.position + d.rotation * p, d.rotation * glm::vec3(0, 0, 1)};
    }
    // Perspective rays all start at the camera; any positive depth gives the same direction once
    // normalized, so 1 will do.
    glm::vec3 p = ViewPoint(d, vp, screen, 1);
    return {d.position, glm::normalize(d.rotation * p)};
}

// ---- Light -----------------------------------------------------------------------------------

Light::~Light() {
    Unregister();
}

void Light::OnEnable() {
    if (registered_) return;
    Lights().push_back(this);
    registered_ = true;
}

void Light::OnDisable() {
    Unregister();
}

void Light::Unregister() {
    if (!registered_) return;
    auto& l = Lights();
    // Erasing keeps the remaining lights in enable order, which main() relies on when it takes the
    // front; a swap removal would change which light is chosen.
    l.erase(std::find(l.begin(), l.end(), this));
    registered_ = false;
}

Light* Light::main() {
    return Lights().empty() ? nullptr : Lights().front();
}

// ---- SceneRenderer ---------------------------------------------------------------------------

void SceneRenderer::Collect(RenderFrame& frame, const Scene* scene, float time) {
    frame.Clear();
    frame.time = time;
    frame.lodBias = QualitySettings::current().lodBias;
    for (Camera* c : Camera::Active()) {
        // Passing no scene takes cameras from every scene, and the drawables below follow the same
        // rule.
        if (scene && c->gameObject()->scene() != scene) continue;
        CameraDef d = c->Def();
        // Insertion by depth (stable, and no scratch memory for a handful of cameras).
        auto at = std::upper_bound(frame.cameras.begin(), frame.cameras.end(), d.depth,
                                   [](int depth, const CameraDef& o) { return depth < o.depth; });
        // Inserts after equal depths: with 0 and 1 already present, another 0 lands between them,
        // so ties keep the registry's order.
        frame.cameras.insert(at, std::move(d));
    }
    if (Light* l = Light::main()) {
        frame.light.direction = l->transform()->forward();
        frame.light.color = l->color;
        frame.light.intensity = l->intensity;
        frame.light.ambient = l->ambient;
    } else {
        // Written out explicitly so that a light from an earlier Collect into the same frame does
        // not linger.
        frame.light = DirectionalLight{};
    }
    for (Drawable* d : Drawable::Active()) {
        if (scene && d->gameObject()->scene() != scene) continue;
        d->Submit(frame);
    }
}

}  // namespace engine
