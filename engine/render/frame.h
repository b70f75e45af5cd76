// render/frame: what one frame draws, as plain data handed to a Renderer.
//
// The scene walk (or a test, or a benchmark) fills a RenderFrame: the cameras in drawing order,
// one directional light with ambient, and a flat list of draw items (mesh, material, model
// matrix, layer). Each camera draws the items whose layer is in its culling mask. The frame is
// meant to be reused: Clear() keeps the vectors' capacity, so a steady frame allocates nothing.
//
// Coordinates: x right, y up, z forward (the track runs along +z). The world is left-handed, as
// the camera matrices below make it: a camera at the origin with no rotation looks along +z and
// sees +x on the right of the screen. Front faces wind counter-clockwise on screen.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

enum class ClearFlags { SolidColor, DepthOnly, Nothing };
enum class ProjectionKind { Perspective, Orthographic };

// Creation parameters of a camera view.
struct CameraDef {
    glm::vec3 position{0};
    glm::quat rotation{1, 0, 0, 0};  // the camera looks along its local +z
    ProjectionKind projection = ProjectionKind::Perspective;
    float fieldOfView = 60;      // vertical, degrees
    float orthographicSize = 5;  // half the view's height in world units
    float nearClip = 0.3f;
    float farClip = 1000;
    ClearFlags clearFlags = ClearFlags::SolidColor;
    // An overlay (the UI pass) draws its items in their order over what is there: it neither tests
    // nor clears depth, whatever clearFlags says about depth (a solid colour is still cleared).
    bool overlay = false;
    glm::vec4 backgroundColor{0.35f, 0.75f, 1.0f, 1};
    glm::vec4 viewport{0, 0, 1, 1};  // x, y, width, height as fractions of the target
    TexturePtr targetTexture;        // null: the screen
    uint32_t cullingMask = 0xffffffffu;
    int depth = 0;  // cameras draw in ascending depth
    // Distance fog on lit surfaces: none nearer than fogStart, full fogColor (its alpha the
    // strength) from fogEnd on. Off while fogEnd <= fogStart.
    glm::vec4 fogColor{0};
    float fogStart = 0, fogEnd = 0;
};

// A camera ready to draw: its def plus the matrices for a given aspect ratio.
struct CameraView {
    CameraDef def;
    glm::mat4 view{1};
    glm::mat4 projection{1};
    glm::mat4 viewProjection{1};

    glm::vec3 position() const { return def.position; }
    glm::vec3 forward() const { return def.rotation * glm::vec3(0, 0, 1); }
};

// Builds the matrices of a camera for a target of the given aspect ratio (width / height).
CameraView MakeCameraView(const CameraDef& def, float aspect);
// A rotation whose +z looks along `forward` with +y as close to `up` as it can be.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
// The pixel rectangle (x, y from the bottom-left, width, height) of a normalized viewport.
glm::ivec4 ViewportPixels(const glm::vec4& viewport, int targetWidth, int targetHeight);

struct DirectionalLight {
    // The direction the light travels (from the light into the scene).
    glm::vec3 direction = glm::normalize(glm::vec3(-0.3f, -1.0f, 0.6f));
    glm::vec3 color{1, 0.97f, 0.92f};
    float intensity = 0.85f;
    glm::vec3 ambient{0.48f, 0.5f, 0.56f};
};

struct DrawItem {
    // Raw pointers: items live for one frame and the renderers holding the shared assets outlive it.
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1};
    uint8_t layer = 0;         // 0..31, matched against a camera's culling mask
    int16_t sortingOrder = 0;  // transparent items: lower draws first, before distance
    // Multiplies the material's colour for this item alone: items that differ only in it still
    // share one material and so one draw.
    glm::vec4 tint{1};
};

struct RenderFrame {
    // Drawn in this order (sort by depth when filling). The renderer makes each camera's matrices
    // for the aspect of the viewport it draws into.
    std::vector<CameraDef> cameras;
    std::vector<DrawItem> items;
    DirectionalLight light;
    float time = 0;  // seconds, for shaders that animate
    // Above 1 keeps detailed meshes farther away (the quality preset's bias).
    float lodBias = 1;

    void Clear() {
        cameras.clear();
        items.clear();
    }
    void Add(const Mesh* mesh, const Material* material, const glm::mat4& model, uint8_t layer = 0,
             int16_t sortingOrder = 0, const glm::vec4& tint = glm::vec4(1)) {
        items.push_back(DrawItem{mesh, material, model, layer, sortingOrder, tint});
    }
};

}  // namespace engine
