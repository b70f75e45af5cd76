/*
 * Turns small shape functions into textures and wraps them as the shared sprites of the screens.
 * Paint samples a function at four points per pixel and averages them, which is why the shapes can
 * answer with hard inside or outside tests and still get soft edges. Build paints the whole set,
 * and Sprites runs it once, at its first call. Shapes returned in plain white take their colour
 * from the image that shows them; the coin, key and ad badge carry their own.
 */
#include "scene/ui/ui_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace dd::ui_art {

namespace {

// Rounds to the nearest step, 0.5 becoming 128. The clamp is needed because painters may add light
// past 1, and a value out of range must not reach the cast.
uint8_t To8(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

engine::TexturePtr Paint(int size, const char* name, const std::function<glm::vec4(glm::vec2)>& f) {
    auto t = std::make_shared<engine::Texture>(size, size, glm::u8vec4(0), name);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            glm::vec4 sum(0);
            for (int s = 0; s < 4; ++s) {
                // The samples lie a quarter and three quarters across the pixel: s % 2 picks the
                // column, s / 2 the row. py is flipped because row 0 is the top while y points up.
                const float px = (x + 0.25f + 0.5f * (s % 2)) / size * 2 - 1;
                const float py = 1 - (y + 0.25f + 0.5f * (s / 2)) / size * 2;
                glm::vec4 c = f({px, py});
                // Colours are weighted by alpha so that clear samples add none. One opaque red
                // sample and three clear black ones average to alpha 0.25 and, after the division
                // below, still pure red.
                sum += glm::vec4(glm::vec3(c) * c.a, c.a);
            }
            sum /= 4.0f;
            // A wholly clear pixel has nothing to divide by and becomes clear white.
            const glm::vec3 rgb = sum.a > 0 ? glm::vec3(sum) / sum.a : glm::vec3(1);
            t->SetPixel(x, y, glm::u8vec4(To8(rgb.r), To8(rgb.g), To8(rgb.b), To8(sum.a)));
        }
    }
    t->wrap = engine::WrapMode::Clamp;
    t->Changed();
    return t;
}

namespace {

// Inside a rounded box of half size (1, 1) with corner radius r (all in [-1, 1] units)?
float RoundedBox(glm::vec2 p, float r) {
    // q is measured from the centre of the corner arc. With r 0.55 that centre is at 0.45: (0.8,
    // 0.8) is 0.495 away and inside, (0.9, 0.9) is 0.636 away and outside.
    const glm::vec2 q = glm::abs(p) - glm::vec2(1 - r);
    const float d = glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
    return d <= 0 ? 1.0f : 0.0f;
}

engine::SpritePtr Sliced(engine::TexturePtr t, float border, float pixelsPerUnit) {
    auto s = std::make_shared<engine::Sprite>();
    s->texture = std::move(t);
    s->border = glm::vec4(border);
    s->pixelsPerUnit = pixelsPerUnit;
    // The name is read through the sprite because t has been moved from.
    s->name = s->texture->name;
    return s;
}

UISprites Build() {
    UISprites s;
    // The border must hold the whole corner: a radius of 0.55 on a half size of 48 pixels is 26.4,
    // within the border of 40.
    s.rounded =
        Sliced(Paint(96, "UIRounded", [&](glm::vec2 p) { return glm::vec4(1, 1, 1, RoundedBox(p, 0.55f)); }),
               40, 0.75f);
    s.roundedSmall = Sliced(
        Paint(64, "UIRoundedSmall", [&](glm::vec2 p) { return glm::vec4(1, 1, 1, RoundedBox(p, 0.45f)); }),
        24, 1);
    // A radius of 0.98 makes the picture nearly a circle; the two borders of 62 leave 4 of its 128
    // pixels to stretch.
    s.pill =
        Sliced(Paint(128, "UIPill", [&](glm::vec2 p) { return glm::vec4(1, 1, 1, RoundedBox(p, 0.98f)); }),
               62, 0.5f);
    s.disc = engine::Sprite::Of(Paint(128, "UIDisc", [](glm::vec2 p) {
        return glm::vec4(1, 1, 1, glm::length(p) <= 0.98f ? 1.0f : 0.0f);
    }));
    s.ring = engine::Sprite::Of(Paint(128, "UIRing", [](glm::vec2 p) {
        const float r = glm::length(p);
        return glm::vec4(1, 1, 1, (r <= 0.98f && r >= 0.78f) ? 1.0f : 0.0f);
    }));
    s.coin = engine::Sprite::Of(Paint(128, "UICoin", [](glm::vec2 p) {
        const float r = glm::length(p);
        if (r > 0.98f) return glm::vec4(0);
        glm::vec3 c(1.0f, 0.78f, 0.16f);
        if (r > 0.82f)
            c = glm::vec3(0.93f, 0.58f, 0.08f);
        else if (r > 0.7f)
            c = glm::vec3(1.0f, 0.88f, 0.35f);
        // A raised bar across the face reads as a stamped coin at icon size.
        if (std::abs(p.x) < 0.14f && std::abs(p.y) < 0.45f) c = glm::vec3(0.95f, 0.62f, 0.1f);
        if (p.y > 0.25f && p.x < -0.2f && r < 0.65f) c += glm::vec3(0.05f);
        return glm::vec4(c, 1);
    }));
    s.key = engine::Sprite::Of(Paint(128, "UIKey", [](glm::vec2 p) {
        // A golden key: a bow (ring) at the left with a blue gem, a shaft to the right and two
        // teeth down, outlined darker so a dimmed one still reads as an empty key slot.
        const glm::vec2 bow = p - glm::vec2(-0.5f, 0.15f);
        const float rb = glm::length(bow);
        // Tests the key's outline moved outwards by grow, or inwards when negative. The ring spans
        // 0.205 to 0.345 at -0.035 and 0.14 to 0.41 at 0.03; the difference is the dark outline.
        // The teeth's upper end stays put, as it lies inside the shaft.
        auto inside = [&](float grow) {
            const bool ring = rb < 0.38f + grow && rb > 0.17f - grow;
            const bool shaft =
                p.x > -0.15f - grow && p.x < 0.85f + grow && std::abs(p.y - 0.15f) < 0.09f + grow;
            const bool teeth =
                (p.x > 0.45f - grow && p.x < 0.58f + grow && p.y < 0.15f && p.y > -0.15f - grow) ||
                (p.x > 0.7f - grow && p.x < 0.83f + grow && p.y < 0.15f && p.y > -0.25f - grow);
            return ring || shaft || teeth;
        };
        if (rb < 0.11f) return glm::vec4(0.16f, 0.77f, 1.0f, 1);  // the gem
        // The smaller shape has to be tested first, since the larger one contains it and would
        // paint all of it dark.
        if (inside(-0.035f)) {
            // Lighter along the top edges: a lit metal key.
            const float light = std::clamp(0.5f + (p.y - 0.15f) * 2.5f, 0.0f, 1.0f);
            return glm::vec4(glm::mix(glm::vec3(1.0f, 0.72f, 0.1f), glm::vec3(1.0f, 0.9f, 0.45f), light), 1);
        }
        if (inside(0.03f)) return glm::vec4(0.72f, 0.42f, 0.05f, 1);
        return glm::vec4(0);
    }));
    s.ad = engine::Sprite::Of(Paint(96, "UIAd", [](glm::vec2 p) {
        if (glm::length(p) > 0.98f) return glm::vec4(0);
        // A play triangle pointing right, white on the disc.
        const bool tri = p.x > -0.3f && p.x < 0.5f && std::abs(p.y) < (0.5f - p.x) * 0.62f;
        return tri ? glm::vec4(1, 1, 1, 1) : glm::vec4(0.98f, 0.32f, 0.3f, 1);
    }));
    s.gear = engine::Sprite::Of(Paint(128, "UIGear", [](glm::vec2 p) {
        const float r = glm::length(p);
        const float a = std::atan2(p.y, p.x);
        // Eight teeth, one every 45 degrees. The threshold of 0.2 rather than 0 makes a tooth,
        // about 20 degrees, narrower than the gap after it.
        const float tooth = std::cos(8 * a) > 0.2f ? 0.95f : 0.72f;
        return glm::vec4(1, 1, 1, (r <= tooth && r >= 0.3f) ? 1.0f : 0.0f);
    }));
    s.sunburst = engine::Sprite::Of(Paint(256, "UISunburst", [](glm::vec2 p) {
        const float r = glm::length(p);
        const float a = std::atan2(p.y, p.x);
        // Twelve rays of 15 degrees with equal gaps. The factor must be a whole number for the
        // pattern to close where atan2 jumps from pi to -pi.
        const float ray = std::cos(12 * a) > 0.0f ? 1.0f : 0.0f;
        // Reaches 0 at r = 1 and is held there, so the corners of the square stay clear.
        const float fade = std::max(0.0f, 1 - r);
        return glm::vec4(1, 0.96f, 0.7f, ray * fade * 0.8f);
    }));
    s.gradient = engine::Sprite::Of(
        Paint(64, "UIGradient", [](glm::vec2 p) { return glm::vec4(1, 1, 1, 0.5f + 0.5f * p.y); }));
    s.needle = engine::Sprite::Of(Paint(64, "UINeedle", [](glm::vec2 p) {
        // A slim arrow pointing up (+y), wide at the base.
        const float half = 0.12f + 0.5f * std::max(0.0f, -p.y) * 0.3f;
        const bool body = std::abs(p.x) < half * (1 - 0.5f * std::max(0.0f, p.y)) && p.y < 0.95f;
        return glm::vec4(1, 1, 1, body ? 1.0f : 0.0f);
    }));
    s.lock = engine::Sprite::Of(Paint(96, "UILock", [](glm::vec2 p) {
        const glm::vec2 c = p - glm::vec2(0, 0.1f);
        const float r = glm::length(c);
        const bool shackle = c.y > 0 && r < 0.5f && r > 0.3f;
        // The legs are as thick as the shackle's ring, 0.3 to 0.5 from the middle, and run from
        // its ends down into the body, whose top is at -0.05.
        const bool legs = std::abs(std::abs(p.x) - 0.4f) < 0.1f && p.y > -0.1f && p.y <= 0.1f;
        const bool body = std::abs(p.x) < 0.62f && p.y < -0.05f && p.y > -0.85f;
        const bool hole = glm::length(p - glm::vec2(0, -0.38f)) < 0.12f ||
                          (std::abs(p.x) < 0.05f && p.y < -0.38f && p.y > -0.62f);
        // Tested before the white parts, or the body would cover the keyhole.
        if (body && hole) return glm::vec4(0.55f, 0.58f, 0.66f, 1);
        return glm::vec4(1, 1, 1, (shackle || legs || body) ? 1.0f : 0.0f);
    }));
    return s;
}

}  // namespace

const UISprites& Sprites() {
    // The set lives until the program ends, so callers may keep the reference.
    static const UISprites s = Build();
    return s;
}

}  // namespace dd::ui_art
