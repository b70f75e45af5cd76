#include "engine/ui/image.h"

#include "engine/ui/font.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

glm::vec2 Sprite::pixelSize() const {
    if (!texture) return glm::vec2(0);
    return glm::vec2((uv.z - uv.x) * texture->width(), (uv.w - uv.y) * texture->height());
}

SpritePtr Sprite::Of(TexturePtr texture, glm::vec4 border, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->border = border;
    s->name = std::move(name);
    return s;
}

void Image::SetFillAmount(float amount) {
    if (!(amount >= 0)) amount = 0;  // NaN too
    fillAmount_ = std::min(amount, 1.0f);
}

void Image::Populate(UIGeometry& out, const UIDrawContext& ctx) {
    const glm::u8vec4 c = ToVertexColor(color * ctx.tint);
    if (c.a == 0) return;
    // Without a sprite the image samples the white block of the font's first page, which lets it
    // share a batch with the texts drawn before and after it. A large one (a screen's dim, a
    // backdrop) is drawn untextured instead: one batch more, against a texture fetch for each
    // of its many pixels, which a software rasteriser pays for in full.
    const bool flat = !sprite || !sprite->texture;
    const bool solid = flat && out.ScreenArea({ctx.rect.width, ctx.rect.height}) >= kSolidImagePixels;
    out.SetTexture(solid ? nullptr : flat ? Font::Default()->whitePage() : sprite->texture);
    const glm::vec2 white = Font::whiteUV();
    const glm::vec4 uv = flat ? glm::vec4(white, white) : sprite->uv;
    Rect r = ctx.rect;
    if (preserveAspect && sprite && type != ImageType::Sliced) {
        const glm::vec2 px = sprite->pixelSize();
        if (px.x > 0 && px.y > 0 && r.width > 0 && r.height > 0) {
            const float aspect = px.x / px.y;
            const glm::vec2 centre = r.center();
            if (r.width / r.height > aspect)
                r.width = r.height * aspect;
            else
                r.height = r.width / aspect;
            r.x = centre.x - r.width * 0.5f;
            r.y = centre.y - r.height * 0.5f;
        }
    }
    switch (type) {
        case ImageType::Simple:
            PopulateSimple(out, r, uv, c);
            break;
        case ImageType::Sliced:
            PopulateSliced(out, r, uv, c);
            break;
        case ImageType::Filled:
            PopulateFilled(out, r, uv, c);
            break;
    }
}

void Image::PopulateSimple(UIGeometry& out, Rect r, glm::vec4 uv, glm::u8vec4 c) {
    out.AddRect(r.min(), r.max(), {uv.x, uv.y}, {uv.z, uv.w}, c);
}

bool Image::HasBorders() const {
    return sprite && sprite->texture && sprite->texture->width() > 0 && sprite->texture->height() > 0 &&
           sprite->border != glm::vec4(0);
}

void Image::PopulateSliced(UIGeometry& out, Rect r, glm::vec4 uv, glm::u8vec4 c) {
    if (!HasBorders()) {
        PopulateSimple(out, r, uv, c);
        return;
    }
    const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 1;
    glm::vec4 b = sprite->border / ppu;  // left, bottom, right, top in canvas units
    // Borders that do not fit the element shrink rather than overlap, by one factor on both axes
    // (the tighter axis decides) so a rounded corner stays round: a short pill keeps semicircular
    // ends instead of squashing into an ellipse.
    const float sx = b.x + b.z > r.width && b.x + b.z > 0 ? std::max(r.width, 0.0f) / (b.x + b.z) : 1;
    const float sy = b.y + b.w > r.height && b.y + b.w > 0 ? std::max(r.height, 0.0f) / (b.y + b.w) : 1;
    b *= std::min(sx, sy);
    const float tw = static_cast<float>(sprite->texture->width());
    const float th = static_cast<float>(sprite->texture->height());
    const std::array<float, 4> xs = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
    const std::array<float, 4> ys = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
    const std::array<float, 4> us = {uv.x, uv.x + sprite->border.x / tw, uv.z - sprite->border.z / tw, uv.z};
    const std::array<float, 4> vs = {uv.y, uv.y + sprite->border.y / th, uv.w - sprite->border.w / th, uv.w};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            out.AddRect({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
        }
    }
}

void Image::PopulateFilled(UIGeometry& out, Rect r, glm::vec4 uv, glm::u8vec4 c) {
    const float a = fillAmount_;
    if (a <= 0) return;
    if (a >= 1) {
        PopulateSliced(out, r, uv, c);  // plain when the sprite has no borders
        return;
    }
    // A sprite with borders fills as a nine-sliced image over the filled part, so a rounded bar's
    // leading end is as round as its trailing one at every amount.
    if (fillMethod != FillMethod::Radial360 && HasBorders()) {
        Rect part = r;
        if (fillMethod == FillMethod::Horizontal) {
            part.width = r.width * a;
            if (fillOrigin == 1) part.x = r.x + r.width - part.width;
        } else {
            part.height = r.height * a;
            if (fillOrigin == 1) part.y = r.y + r.height - part.height;
        }
        PopulateSliced(out, part, uv, c);
        return;
    }
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            const float w = r.width * a, du = (uv.z - uv.x) * a;
            if (fillOrigin == 1)
                out.AddRect({r.x + r.width - w, r.y}, r.max(), {uv.z - du, uv.y}, {uv.z, uv.w}, c);
            else
                out.AddRect(r.min(), {r.x + w, r.y + r.height}, {uv.x, uv.y}, {uv.x + du, uv.w}, c);
            return;
        }
        case FillMethod::Vertical: {
            const float h = r.height * a, dv = (uv.w - uv.y) * a;
            if (fillOrigin == 1)
                out.AddRect({r.x, r.y + r.height - h}, r.max(), {uv.x, uv.w - dv}, {uv.z, uv.w}, c);
            else
                out.AddRect(r.min(), {r.x + r.width, r.y + h}, {uv.x, uv.y}, {uv.z, uv.y + dv}, c);
            return;
        }
        case FillMethod::Radial360:
            break;
    }
    // The sweep is worked out on the square [-1, 1]^2 and mapped onto the rectangle (an affine map,
    // so the order of points along the edge is kept).
    constexpr float kPi = 3.14159265358979f;
    const float startDeg = std::array<float, 4>{-90, 0, 90, 180}[std::clamp(fillOrigin, 0, 3)];
    const float dir = fillClockwise ? -1.0f : 1.0f;  // y up: clockwise turns the angle down
    const float sweep = 360.0f * a;
    auto edge = [&](float deg) {
        const float rad = deg * kPi / 180.0f;
        const glm::vec2 d(std::cos(rad), std::sin(rad));
        return d / std::max(std::abs(d.x), std::abs(d.y));
    };
    auto vertex = [&](glm::vec2 p) {
        const glm::vec2 f = (p + glm::vec2(1)) * 0.5f;
        return UIVertex{r.min() + f * r.size(), glm::mix(glm::vec2(uv.x, uv.y), glm::vec2(uv.z, uv.w), f), c};
    };
    glm::vec2 points[6];
    int n = 0;
    points[n++] = edge(startDeg);
    // Corners of the square lie at 45 + 90k degrees; take those the sweep passes, in its order.
    float rel[4];
    int corners = 0;
    for (int k = 0; k < 4; ++k) {
        float d = std::fmod((45.0f + 90.0f * k - startDeg) * dir, 360.0f);
        if (d < 0) d += 360.0f;
        if (d > 0 && d < sweep) rel[corners++] = d;
    }
    for (int i = 1; i < corners; ++i)  // at most four: a plain insertion sort
        for (int j = i; j > 0 && rel[j - 1] > rel[j]; --j) std::swap(rel[j - 1], rel[j]);
    for (int k = 0; k < corners; ++k) points[n++] = edge(startDeg + dir * rel[k]);
    points[n++] = edge(startDeg + dir * sweep);
    const UIVertex centre = vertex(glm::vec2(0));
    for (int i = 0; i + 1 < n; ++i) out.AddTriangle(centre, vertex(points[i]), vertex(points[i + 1]));
}

}  // namespace engine
