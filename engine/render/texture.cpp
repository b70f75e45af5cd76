/*
 * Keeps an image's pixels, size and sampling settings on the CPU, and takes a new version number
 * when the contents are replaced so the backend knows to upload them.
 */
#include "engine/render/texture.h"

namespace engine {

Texture::Texture(int width, int height, glm::u8vec4 fill, std::string textureName)
    : name(std::move(textureName)) {
    Resize(width, height, fill);
}

// version_ and gpu_ are left to their initialisers: the copy gets a fresh version and no GPU slot,
// which has a single owner.
Texture::Texture(const Texture& other)
    : filter(other.filter),
      wrap(other.wrap),
      renderTarget(other.renderTarget),
      name(other.name),
      width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels_) {}

Texture& Texture::operator=(const Texture& other) {
    if (this == &other) return *this;
    filter = other.filter;
    wrap = other.wrap;
    renderTarget = other.renderTarget;
    name = other.name;
    width_ = other.width_;
    height_ = other.height_;
    pixels_ = other.pixels_;
    version_ = NextAssetVersion();
    return *this;
}

std::shared_ptr<Texture> Texture::MakeRenderTarget(int width, int height, std::string targetName) {
    auto t = std::make_shared<Texture>();
    // A target is at least 1 by 1, even for zero or negative sizes.
    t->width_ = width > 0 ? width : 1;
    t->height_ = height > 0 ? height : 1;
    t->renderTarget = true;
    t->wrap = WrapMode::Clamp;
    t->name = std::move(targetName);
    return t;
}

glm::u8vec4 Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Texture::SetPixel(int x, int y, glm::u8vec4 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Leaves the version alone, so many pixels can be painted before one call to Changed().
    pixels_[static_cast<size_t>(y) * width_ + x] = c;
}

void Texture::Resize(int width, int height, glm::u8vec4 fill) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    // Widened before multiplying so that a large size does not overflow int.
    pixels_.assign(static_cast<size_t>(width_) * height_, fill);
    version_ = NextAssetVersion();
}

}  // namespace engine
