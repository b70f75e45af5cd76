// render/components: what scene objects carry to be seen, and the walk that turns them into a
// frame.
//
//   MeshFilter      the mesh of an object (a shared asset)
//   MeshRenderer    draws its object's MeshFilter mesh with a shared material; switch it off with
//                   SetEnabled(false) and the object stays but is not drawn
//   SpriteRenderer  a textured quad facing -z (its own material, so its colour is its own)
//   Camera          a view of the scene: game, finish and fight cameras, preview cameras that
//                   render into textures for UI images; drawn in ascending depth
//   Light           the directional light and the ambient light
// TextMesh, TrailRenderer, ParticleSystem (own headers) are Drawables too.
//
// Drawables and cameras join a registry when enabled on an active object and leave it when
// disabled, deactivated or destroyed, so the per-frame walk (SceneRenderer::Collect) visits only
// what can be seen and allocates nothing once its vectors are warm.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/render/frame.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Scene;

// Base of every component that draws. Submit adds this frame's items; it runs only for drawables
// that are enabled on active objects. Subclasses that override OnEnable / OnDisable call these.
class Drawable : public Component {
public:
    ~Drawable() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual void Submit(RenderFrame& frame) = 0;
    // Transparent draws with a lower order go first (before depth).
    int sortingOrder = 0;

    // The drawables the walk visits (enabled, on active objects).
    static const std::vector<Drawable*>& Active();

protected:
    uint8_t DrawLayer() const;

private:
    void Unregister();
    int registryIndex_ = -1;
};

class MeshFilter : public Component {
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshPtr m) : mesh(std::move(m)) {}
    MeshPtr mesh;
};

class MeshRenderer : public Drawable {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr material) : sharedMaterial_(std::move(material)) {}

    // The material shared with every renderer that holds it.
    const MaterialPtr& sharedMaterial() const { return sharedMaterial_; }
    void SetSharedMaterial(MaterialPtr material) {
        sharedMaterial_ = std::move(material);
        ownsCopy_ = false;
    }
    // This renderer's own material: the first call replaces the shared one with a copy, so changes
    // touch only this object.
    const MaterialPtr& material();
    void SetMaterial(MaterialPtr material) { SetSharedMaterial(std::move(material)); }
    // Multiplies the mesh's vertex colours for this object alone, keeping the shared material:
    // objects that differ only in their tint still share one draw (unlike material() copies).
    glm::vec4 tint{1};

    // The mesh drawn: the MeshFilter's on the same object (found on first use).
    MeshPtr mesh() const;
    // World-space bounds of what is drawn (empty without a mesh).
    Bounds bounds() const;

    void Submit(RenderFrame& frame) override;

private:
    MaterialPtr sharedMaterial_;
    bool ownsCopy_ = false;
    mutable MeshFilter* filter_ = nullptr;
};

// A flat textured quad in the object's XY plane, facing -z, `size` world units, centred.
class SpriteRenderer : public Drawable {
public:
    SpriteRenderer();
    void SetSprite(TexturePtr texture);
    const TexturePtr& sprite() const { return material_->mainTexture; }
    void SetColor(glm::vec4 c) { material_->color = c; }
    glm::vec4 color() const { return material_->color; }
    // The part of the texture shown: (u, v, width, height), v from the bottom.
    void SetRect(glm::vec4 uvRect);
    glm::vec2 size{1, 1};
    bool flipX = false, flipY = false;
    const MaterialPtr& material() const { return material_; }

    void Submit(RenderFrame& frame) override;

private:
    MaterialPtr material_;
    std::shared_ptr<Mesh> quad_;
};

class Camera : public Component {
public:
    Camera();
    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

    // Projection, clearing, viewport, target texture, culling mask and depth; position and
    // rotation come from the transform.
    CameraDef settings;

    // The def for this frame (settings with the transform's world position and rotation).
    CameraDef Def() const;
    // The enabled camera tagged "MainCamera", else the enabled camera with the lowest depth.
    static Camera* main();
    static const std::vector<Camera*>& Active();

    // The screen the conversions below measure in (pixels); the frame loop keeps it current.
    static void SetScreenSize(int width, int height);
    static glm::ivec2 screenSize();
    // World point to screen pixels (origin bottom-left); z is the distance along the view.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // Screen pixels (origin bottom-left) at distance z along the view, to a world point.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    struct Ray {
        glm::vec3 origin, direction;
    };
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    // Pixel size of what this camera draws into (its target texture, or the screen).
    glm::ivec2 pixelSize() const;

private:
    CameraView View() const;
    void Unregister();
    int registryIndex_ = -1;
};

// The directional light: it shines along its transform's forward.
class Light : public Component {
public:
    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;
    glm::vec3 color{1, 0.97f, 0.92f};
    float intensity = 0.85f;
    glm::vec3 ambient{0.48f, 0.5f, 0.56f};
    // The first enabled light, or null (the frame then keeps its default light).
    static Light* main();

private:
    void Unregister();
    bool registered_ = false;
};

// The per-frame walk: cameras by depth, the main light, and every active drawable; the level of
// detail bias comes from the current quality preset.
class SceneRenderer {
public:
    // Refills `frame` (keeping its capacity). Only objects of `scene` are taken; null takes all.
    // `time` feeds shaders that animate.
    void Collect(RenderFrame& frame, const Scene* scene = nullptr, float time = 0);
};

}  // namespace engine
