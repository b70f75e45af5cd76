/*
 * Paints images pixel by pixel on the CPU and hands each back as a texture with its sampling mode
 * set. A Make function passes Paint a formula that maps (u, v) to a colour; Paint evaluates it at
 * pixel centres and converts the result with ToByte. The formulas draw on a few shared helpers: a
 * smooth step, tileable noise, a hue wheel and a segment distance. Road and trail patterns repeat
 * over a whole tile and use Repeat; sprites, shadow and sky use Clamp. No state is kept, so the
 * same arguments give the same pixels.
 */
#include "scene/art/textures.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace dd::art {

using engine::FilterMode;
using engine::Texture;
using engine::TexturePtr;
using engine::WrapMode;

namespace {

constexpr float kTau = 6.2831853f;

glm::vec4 Hex(uint32_t rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
glm::vec3 Rgb(uint32_t rgb) {
    return glm::vec3(Hex(rgb));
}
// Clamps before converting, because casting an out-of-range float to uint8_t is undefined. Adding
// 0.5 turns the cast's truncation into rounding: 1.0 becomes 255.5, stored as 255.
glm::u8vec4 ToByte(glm::vec4 c) {
    c = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
    return {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b),
            static_cast<uint8_t>(c.a)};
}
// Smoothstep: 0 up to e0, 1 from e1 on, with a flat slope at both ends. e0 and e1 must differ, or
// the division breaks down.
float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
// Hash-based value noise, the same on every machine.
float Hash(int x, int y) {
    // The unsigned casts make negative coordinates and overflow wrap in a defined way. The low 16
    // bits of the mix give a value from 0 to 1, both included.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}
// Tileable with period `px` x `py` cells.
float Noise(float x, float y, int px, int py) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - x0, fy = y - y0;
    // Wraps lattice corners into the period; the second modulo is needed because % keeps a
    // negative sign. To tile over u in 0..1, callers scale u by the same whole number they pass as
    // the period.
    auto h = [&](int i, int j) { return Hash(((i % px) + px) % px, ((j % py) + py) % py); };
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = h(x0, y0) + (h(x0 + 1, y0) - h(x0, y0)) * sx;
    float b = h(x0, y0 + 1) + (h(x0 + 1, y0 + 1) - h(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}
// Fully saturated colour wheel of period 1: 0 gives red, 1/3 green, 2/3 blue.
glm::vec3 Hue(float h) {
    h = h - std::floor(h);
    glm::vec3 k = glm::abs(glm::fract(glm::vec3(h) + glm::vec3(1, 2.0f / 3, 1.0f / 3)) * 6.0f - 3.0f) - 1.0f;
    return glm::clamp(k, 0.0f, 1.0f);
}

// Paints every pixel from f(u, v) with u, v in [0, 1] at pixel centres, v = 1 at the top row.
template <class F>
TexturePtr Paint(int w, int h, const char* name, F f) {
    auto t = std::make_shared<Texture>(w, h, glm::u8vec4(0), name);
    auto& px = t->EditPixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stored top first, so v is flipped: with h = 4, row 0 gets v = 0.875 and row
            // 3 gets 0.125.
            float u = (x + 0.5f) / w, v = 1.0f - (y + 0.5f) / h;
            px[static_cast<size_t>(y) * w + x] = ToByte(f(u, v));
        }
    t->Changed();
    return t;
}

// Alpha of a soft-edged ribbon across u.
float RibbonEdge(float u) {
    // Opaque from u = 0.18 to 0.82; at u = 0.09 the first factor is 0.5.
    return Smooth(0.0f, 0.18f, u) * Smooth(0.0f, 0.18f, 1 - u);
}

// Distance from p to the segment ab.
float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    glm::vec2 ab = b - a;
    // The clamp makes points beyond an end measure to that end, and the 1e-9 floor avoids dividing
    // by zero when a equals b.
    float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

}  // namespace

TexturePtr MakeRoadTexture(int size) {
    size = std::clamp(size, 16, 2048);
    const glm::vec4 bandA = Hex(0x7D8CB5), bandB = Hex(0x8E9DC4), line = Hex(0xF6F8FF), kerb = Hex(0xFF6FA0);
    auto t = Paint(size, size, "Road", [&](float u, float v) {
        glm::vec4 c = v < 0.5f ? bandA : bandB;
        // A fine grain keeps a large plane from looking like plastic.
        c *= 0.97f + 0.05f * Noise(u * 32, v * 32, 32, 32);
        // The grain factor (0.97 to 1.02) scaled alpha as well, so opacity is restored here.
        c.a = 1;
        // Pink kerbs at the very edges, white edge lines inside them (u = 0 stays band colour).
        if ((u > 0.015f && u < 0.045f) || (u > 0.955f && u < 0.985f)) c = kerb;
        if ((u > 0.06f && u < 0.085f) || (u > 0.915f && u < 0.94f)) c = line;
        // Dashed lane marks at a third and two thirds, one dash per tile.
        for (float lane : {1.0f / 3, 2.0f / 3})
            if (std::abs(u - lane) < 0.012f && v > 0.2f && v < 0.7f) c = line;
        return c;
    });
    t->filter = FilterMode::Trilinear;
    t->wrap = WrapMode::Repeat;
    return t;
}

TexturePtr MakeTrailTexture(int index, int width, int length) {
    // The clamp keeps the kTrailNames lookup in bounds and leaves only index 7 for the default
    // case. The case order must match that array.
    index = std::clamp(index, 0, kTrailCount - 1);
    width = std::clamp(width, 4, 1024);
    length = std::clamp(length, 4, 4096);
    const std::string name = std::string("Trail") + kTrailNames[index];
    TexturePtr t;
    switch (index) {
        case 0:  // rainbow bands across the ribbon
            t = Paint(width, length, name.c_str(), [](float u, float v) {
                return glm::vec4(Hue(u * 0.85f) * 0.9f + 0.1f, RibbonEdge(u) * 0.9f);
            });
            break;
        case 1:  // fire: hot core, flickering tongues along the length
            t = Paint(width, length, name.c_str(), [](float u, float v) {
                float core = 1 - std::abs(u - 0.5f) * 2;
                float n = Noise(u * 6, v * 16, 6, 16);
                // Noise shifts the heat by up to 0.3 either way, which makes the ragged outline:
                // at u = 0.1 the core gives 0.24, so heat runs from 0 to 0.54 and the alpha
                // follows it.
                float heat = std::clamp(core * 1.2f + (n - 0.5f) * 0.6f, 0.0f, 1.0f);
                glm::vec3 c = glm::mix(Rgb(0xFF3B1F), Rgb(0xFFE45C), heat);
                return glm::vec4(c, Smooth(0.05f, 0.45f, heat) * RibbonEdge(u));
            });
            break;
        case 2:  // candy stripes
            t = Paint(width, length, name.c_str(), [](float u, float v) {
                // Four whole periods along v let the stripes meet at the tile's ends; the u term
                // slants them.
                float s = std::fmod(u * 1.0f + v * 4.0f, 1.0f);
                glm::vec3 c = s < 0.5f ? Rgb(0xFF5FA8) : Rgb(0xFFFFFF);
                return glm::vec4(c, 0.95f * RibbonEdge(u));
            });
            break;
        case 3:  // stars on a night-blue ribbon
            t = Paint(width, length, name.c_str(), [](float u, float v) {
                glm::vec3 c = glm::mix(Rgb(0x3D5BFF), Rgb(0x9B6BFF), u);
                float star = 0;
                for (int k = 0; k < 4; ++k) {
                    // Centres lie at v = 0.125, 0.375, 0.625 and 0.875, with u hashed into
                    // 0.25..0.75. The largest arm is 0.13 after the stretch below, so no star
                    // crosses the tile's ends.
                    glm::vec2 centre(0.25f + 0.5f * Hash(k, 7), (k + 0.5f) / 4.0f);
                    glm::vec2 d = glm::vec2(u, v) - centre;
                    d.y *= 4;  // the texture is four times longer than wide
                    float r = glm::length(d);
                    float ang = std::atan2(d.y, d.x);
                    // The radius swings between 0.03 and 0.13 five times per turn, giving five
                    // points.
                    float arm = 0.08f + 0.05f * std::cos(ang * 5);
                    star = std::max(star, 1 - Smooth(arm * 0.8f, arm, r));
                }
                return glm::vec4(glm::mix(c, glm::vec3(1, 0.95f, 0.6f), star), RibbonEdge(u) * 0.9f);
            });
            break;
        case 4:  // zigzag
            t = Paint(width, length, name.c_str(), [](float u, float v) {
                // Falls from 1 at v = 0 to 0 at v = 0.125 and is back at 1 by v = 0.25, so four
                // full zigzags fit the tile.
                float tri = std::abs(std::fmod(v * 8, 2.0f) - 1);  // 0..1 sawtooth
                float d = std::abs(u - (0.2f + 0.6f * tri));
                glm::vec3 c = d < 0.12f ? Rgb(0xFFE93B) : Rgb(0x2ED47A);
                return glm::vec4(c, 0.95f * RibbonEdge(u));
            });
            break;
        case 5:  // polka dots
            t = Paint(width, length, name.c_str(), [](float u, float v) {
                // At the default 64 x 256, a cell is 32 x 32 pixels, which keeps the dots round;
                // other proportions stretch them.
                glm::vec2 cell(u * 2, v * 8);
                glm::vec2 f = glm::fract(cell) - 0.5f;
                float dot = 1 - Smooth(0.22f, 0.28f, glm::length(f));
                glm::vec3 c = glm::mix(Rgb(0xFF8A3D), Rgb(0xFFFFFF), dot);
                return glm::vec4(c, 0.95f * RibbonEdge(u));
            });
            break;
        case 6:  // electric: a bright bolt with a glow
            t = Paint(width, length, name.c_str(), [](float u, float v) {
                const int n = 8;
                float best = 1;
                for (int k = 0; k < n; ++k) {
                    glm::vec2 a(0.5f + (Hash(k, 3) - 0.5f) * 0.6f, static_cast<float>(k) / n);
                    // The modulo gives the last joint the u of the first, so the bolt joins up
                    // when the tile repeats.
                    glm::vec2 b(0.5f + (Hash((k + 1) % n, 3) - 0.5f) * 0.6f, static_cast<float>(k + 1) / n);
                    glm::vec2 p(u, v);
                    // Distances are measured in units of the ribbon's width, assuming a length of
                    // four widths.
                    a.y *= 4, b.y *= 4, p.y *= 4;
                    best = std::min(best, SegmentDistance(p, a, b));
                }
                float core = 1 - Smooth(0.02f, 0.05f, best);
                float glow = 1 - Smooth(0.0f, 0.3f, best);
                glm::vec3 c = glm::mix(Rgb(0x2AD4FF), glm::vec3(1), core);
                return glm::vec4(c, std::max(core, glow * 0.6f) * RibbonEdge(u));
            });
            break;
        default:  // gold with glints
            t = Paint(width, length, name.c_str(), [](float u, float v) {
                float shade = 0.75f + 0.25f * std::cos((u - 0.5f) * 3.0f);
                glm::vec3 c = glm::mix(Rgb(0xC98A12), Rgb(0xFFD95A), shade);
                // The sixth power leaves only noise peaks visible: 0.5 adds about 0.05, while 0.8
                // adds about 0.79.
                float glint = std::pow(Noise(u * 8, v * 32, 8, 32), 6.0f) * 3;
                return glm::vec4(glm::min(c + glint, glm::vec3(1)), 0.95f * RibbonEdge(u));
            });
            break;
    }
    t->filter = FilterMode::Trilinear;
    t->wrap = WrapMode::Repeat;
    return t;
}

TexturePtr MakeSoftCircleTexture(int size) {
    auto t = Paint(size, size, "ParticleSoftCircle", [](float u, float v) {
        float r = glm::length(glm::vec2(u, v) - 0.5f) * 2;
        // Corners have r above 1, and a negative base with exponent 1.5 would give NaN, hence the
        // clamp before the power.
        float a = std::pow(std::clamp(1 - r, 0.0f, 1.0f), 1.5f);
        return glm::vec4(1, 1, 1, a);
    });
    t->wrap = WrapMode::Clamp;
    return t;
}

TexturePtr MakeSparkleTexture(int size) {
    auto t = Paint(size, size, "ParticleSparkle", [](float u, float v) {
        glm::vec2 d = (glm::vec2(u, v) - 0.5f) * 2.0f;
        float r = glm::length(d);
        // Four thin rays and a round glow.
        float rays = std::max(std::exp(-std::abs(d.x) * 28) * (1 - std::abs(d.y)),
                              std::exp(-std::abs(d.y) * 28) * (1 - std::abs(d.x)));
        // Nearly zero (about 0.0001) at r = 1, so the glow shows no square outline.
        float glow = std::exp(-r * r * 9);
        return glm::vec4(1, 1, 1, std::clamp(rays + glow, 0.0f, 1.0f));
    });
    t->wrap = WrapMode::Clamp;
    return t;
}

TexturePtr MakeConfettiTexture(int size) {
    auto t = Paint(size, size, "ParticleConfetti", [](float u, float v) {
        glm::vec2 d = glm::abs(glm::vec2(u, v) - 0.5f) * 2.0f;
        // At the default 16 pixels only the outermost row and column soften noticeably, to about
        // 0.23.
        float a = (1 - Smooth(0.8f, 1.0f, d.x)) * (1 - Smooth(0.8f, 1.0f, d.y));
        return glm::vec4(1, 1, 1, a);
    });
    t->wrap = WrapMode::Clamp;
    return t;
}

TexturePtr MakeSmokeTexture(int size) {
    auto t = Paint(size, size, "ParticleSmoke", [](float u, float v) {
        float r = glm::length(glm::vec2(u, v) - 0.5f) * 2;
        float n = Noise(u * 5, v * 5, 5, 5) * 0.6f + Noise(u * 11, v * 11, 11, 11) * 0.4f;
        // Noise eats into the rim: alpha reaches zero at r = 0.56 where n is 0, at 0.78 where n is
        // 0.5, and at 1 where n is 1. The puff therefore stays inside the circle.
        float a = std::clamp((1 - r) * 1.6f - (1 - n) * 0.7f, 0.0f, 1.0f);
        return glm::vec4(1, 1, 1, a * 0.85f);
    });
    t->wrap = WrapMode::Clamp;
    return t;
}

TexturePtr MakeRingTexture(int size) {
    auto t = Paint(size, size, "ParticleRing", [](float u, float v) {
        float r = glm::length(glm::vec2(u, v) - 0.5f) * 2;
        // A Gaussian band peaking at r = 0.78; by r = 1 it has dropped to about 0.02.
        float a = std::exp(-std::pow((r - 0.78f) * 9, 2.0f));
        return glm::vec4(1, 1, 1, a);
    });
    t->wrap = WrapMode::Clamp;
    return t;
}

TexturePtr MakeBlobShadowTexture(int size) {
    auto t = Paint(size, size, "BlobShadow", [](float u, float v) {
        float r = glm::length(glm::vec2(u, v) - 0.5f) * 2;
        return glm::vec4(0.08f, 0.1f, 0.25f, 0.45f * (1 - Smooth(0.35f, 1.0f, r)));
    });
    t->wrap = WrapMode::Clamp;
    return t;
}

TexturePtr MakeSkyTexture(int height) {
    // Four pixels of width are enough because the colour depends on v alone.
    auto t = Paint(4, std::clamp(height, 4, 2048), "Sky", [](float, float v) {
        const glm::vec3 top = Rgb(0x3E9BFF), horizon = Rgb(0xBFEAFF), haze = Rgb(0xFFE1EE);
        // Both branches give the horizon colour at v = 0.45, so no seam shows there.
        glm::vec3 c = v > 0.45f ? glm::mix(horizon, top, Smooth(0.45f, 1.0f, v))
                                : glm::mix(haze, horizon, Smooth(0.0f, 0.45f, v));
        return glm::vec4(c, 1);
    });
    // Repeat would let filtering blend the haze of the bottom row into the blue of the top one.
    t->wrap = WrapMode::Clamp;
    return t;
}

}  // namespace dd::art
