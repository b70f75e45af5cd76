/*
 * Turns the walked UI elements into a short list of meshes and submits them as one orthographic
 * pass. Build lets each graphic add its triangles to the shared geometry, then copies every batch
 * that has indices into a reused mesh and sees to its material. AddTo goes through the same
 * batches in the same order and pairs them with those meshes, so it depends on the Build before
 * it, and both must skip empty batches alike.
 */
#include "engine/ui/ui_renderer.h"

#include <algorithm>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {

// Materials not used for this many builds are let go (their textures with them).
constexpr uint64_t kMaterialIdleBuilds = 600;

std::shared_ptr<Material> MakeUIMaterial(const TexturePtr& texture) {
    auto m = std::make_shared<Material>(ShaderKind::Sprite, glm::vec4(1), "ui");
    m->mainTexture = texture;
    m->renderQueue = RenderQueue::Overlay;
    m->doubleSided = true;  // mirrored elements (a negative scale) must still show
    return m;
}

}  // namespace

UIRenderer::UIRenderer() : flat_(MakeUIMaterial(nullptr)) {}

UIRenderer::~UIRenderer() = default;

// A null texture shares the one flat material. An entry holds `keep` beside the raw pointer used
// as its key, so the texture lives as long as its cache entry.
const Material* UIRenderer::MaterialFor(const Texture* texture, const TexturePtr& keep) {
    if (!texture) return flat_.get();
    auto it = materials_.find(texture);
    if (it == materials_.end())
        it = materials_.emplace(texture, MaterialEntry{keep, MakeUIMaterial(keep), 0}).first;
    it->second.lastUsed = builds_;
    return it->second.material.get();
}

void UIRenderer::Build(int screenWidth, int screenHeight) {
    ++builds_;
    width_ = screenWidth;
    height_ = screenHeight;
    geometry_.Clear();
    for (const UIElement& e : UI::Walk()) {
        geometry_.SetTransform(e.toScreen);
        UIDrawContext ctx;
        ctx.rect = e.rect;
        ctx.tint = e.tint;
        ctx.scaleFactor = e.scaleFactor;
        e.graphic->Populate(geometry_, ctx);
    }

    const auto& batches = geometry_.batches();
    const auto& vertices = geometry_.vertices();
    const auto& indices = geometry_.indices();
    batchesUsed_ = 0;
    for (size_t b = 0; b < batches.size(); ++b) {
        const auto& batch = batches[b];
        if (batch.indexCount == 0) continue;
        // Meshes are added when a build needs more than there are; after a smaller build the
        // surplus stays for later, and batchesUsed_ tells how many count.
        if (batchesUsed_ == meshes_.size()) {
            auto mesh = std::make_shared<Mesh>();
            mesh->name = "ui batch";
            mesh->SetDynamic(true);
            meshes_.push_back(std::move(mesh));
        }
        Mesh& mesh = *meshes_[batchesUsed_++];
        // A batch's vertices end where the next batch's begin, or at the end of the list for the
        // last one.
        const uint32_t endVertex =
            b + 1 < batches.size() ? batches[b + 1].firstVertex : static_cast<uint32_t>(vertices.size());
        auto& mv = mesh.EditVertices();
        auto& mi = mesh.EditIndices();
        mv.clear();
        mi.clear();
        for (uint32_t v = batch.firstVertex; v < endVertex; ++v) {
            Vertex out;
            out.position = glm::vec3(vertices[v].position, 0);
            out.uv = vertices[v].uv;
            out.color = vertices[v].color;
            mv.push_back(out);
        }
        // Indices count from the start of the whole geometry, but each mesh starts at 0: in a
        // batch whose first vertex is 8, index 10 becomes 2.
        for (uint32_t i = 0; i < batch.indexCount; ++i)
            mi.push_back(indices[batch.firstIndex + i] - batch.firstVertex);
        mesh.Changed();
        // Called for its side effects: it creates the material and marks it as used, so the const
        // AddTo can look it up with at() without throwing.
        MaterialFor(batch.texture, batch.keep);
    }
    // A material last used in build 100 survives the sweep at 600 (age 500) and goes at 1200 (age
    // 1100). Those of the current build have age 0 and stay.
    if (builds_ % kMaterialIdleBuilds == 0) {
        std::erase_if(materials_,
                      [this](const auto& kv) { return builds_ - kv.second.lastUsed > kMaterialIdleBuilds; });
    }
}

void UIRenderer::AddTo(RenderFrame& frame) const {
    if (batchesUsed_ == 0 || width_ <= 0 || height_ <= 0) return;
    CameraDef cam;
    cam.projection = ProjectionKind::Orthographic;
    // Half the height, with the camera in the middle, makes one unit one pixel: at 1920x1080 the
    // size is 540 and the centre (960, 540), so (0, 0) is the lower-left corner.
    cam.orthographicSize = height_ * 0.5f;
    cam.position = glm::vec3(width_ * 0.5f, height_ * 0.5f, -10);
    cam.nearClip = 0.1f;
    cam.farClip = 100;
    cam.clearFlags = ClearFlags::DepthOnly;
    cam.overlay = true;  // walk order is drawing order: depth would only cost a clear and a test
    cam.cullingMask = 1u << kUILayer;
    cam.depth = kCameraDepth;
    frame.cameras.push_back(cam);
    size_t used = 0;
    const auto& batches = geometry_.batches();
    for (const auto& batch : batches) {
        if (batch.indexCount == 0) continue;
        const Material* material = batch.texture ? materials_.at(batch.texture).material.get() : flat_.get();
        // `used` counts non-empty batches, matching how Build filled meshes_. It is also the
        // sorting order, capped at the largest int16_t.
        frame.Add(meshes_[used].get(), material, glm::mat4(1), kUILayer,
                  static_cast<int16_t>(std::min<size_t>(used, 32767)));
        ++used;
    }
}

void UIRenderer::Append(RenderFrame& frame, int screenWidth, int screenHeight) {
    Build(screenWidth, screenHeight);
    AddTo(frame);
}

void UIRenderer::Draw(Renderer& renderer, int screenWidth, int screenHeight) {
    Build(screenWidth, screenHeight);
    frame_.Clear();
    AddTo(frame_);
    // AddTo adds no camera when there is nothing to draw, and the renderer is then not called.
    if (!frame_.cameras.empty()) renderer.Render(frame_, screenWidth, screenHeight);
}

}  // namespace engine
