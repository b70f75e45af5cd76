// render/texture: an RGBA8 image on the CPU with its sampling settings.
//
// Procedural textures are painted into `pixels` and uploaded lazily by the backend, like meshes.
// A texture can also be a camera's render target: the backend then owns its GPU image and the CPU
// pixels stay empty until read back. Textures are shared assets (std::shared_ptr).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/state_hash.h"

#include "engine/render/mesh.h"

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp, Mirror };

class Texture {
public:
    Texture() = default;
    // A texture of the given size filled with one colour.
    Texture(int width, int height, glm::u8vec4 fill = {255, 255, 255, 255}, std::string name = {});
    Texture(const Texture& other);
    // A render target of the given size: no CPU pixels, a GPU colour image and depth buffer.
    static std::shared_ptr<Texture> MakeRenderTarget(int width, int height, std::string name = {});
    Texture& operator=(const Texture& other);

    int width() const { return width_; }
    int height() const { return height_; }
    // Row-major RGBA8, row 0 at the top (v = 1 samples the top row; uploads flip to GL's order).
    const std::vector<glm::u8vec4>& pixels() const { return pixels_; }
    std::vector<glm::u8vec4>& EditPixels() { return pixels_; }
    glm::u8vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, glm::u8vec4 c);
    // Resizes (contents cleared to fill); also the way to size a render target.
    void Resize(int width, int height, glm::u8vec4 fill = {0, 0, 0, 0});
    // Call after painting pixels so the backend uploads them again.
    void Changed() { version_ = NextAssetVersion(); }
    uint32_t version() const { return version_; }

    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Repeat;
    // Render targets are drawn into by a camera; they also get a depth buffer.
    bool renderTarget = false;
    std::string name;

    GpuSlot* gpu() const { return gpu_.get(); }
    void SetGpu(std::unique_ptr<GpuSlot> slot) const { gpu_ = std::move(slot); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<glm::u8vec4> pixels_;
    uint32_t version_ = NextAssetVersion();
    mutable std::unique_ptr<GpuSlot> gpu_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
