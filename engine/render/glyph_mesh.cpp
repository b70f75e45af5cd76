#include "engine/render/glyph_mesh.h"

#include "engine/debug/log.h"

#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <deque>

namespace engine {

namespace {

void GlyphLog(const char* what, const std::string& detail) {
    Log::Warn("render: {}: {}", what, detail);
}

// ---- GLU tessellation ------------------------------------------------------------------------

struct TessState {
    bool boundary = false;
    std::deque<glm::dvec3> extra;  // points the tessellator made where contours cross
    std::vector<glm::vec2> triangles;
    std::vector<std::vector<glm::vec2>> contours;
    std::vector<glm::vec2> current;
    bool failed = false;
};

void TessBegin(GLenum, void* data) {
    auto* s = static_cast<TessState*>(data);
    s->current.clear();
}
void TessVertex(void* vertex, void* data) {
    auto* s = static_cast<TessState*>(data);
    const auto* p = static_cast<const glm::dvec3*>(vertex);
    glm::vec2 q(static_cast<float>(p->x), static_cast<float>(p->y));
    if (s->boundary)
        s->current.push_back(q);
    else
        s->triangles.push_back(q);
}
void TessEnd(void* data) {
    auto* s = static_cast<TessState*>(data);
    if (s->boundary && s->current.size() >= 3) s->contours.push_back(s->current);
    s->current.clear();
}
void TessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
    auto* s = static_cast<TessState*>(data);
    s->extra.emplace_back(coords[0], coords[1], coords[2]);
    *out = &s->extra.back();
}
void TessEdgeFlag(GLboolean, void*) {}  // registering it makes GLU emit plain triangles only
void TessError(GLenum, void* data) {
    static_cast<TessState*>(data)->failed = true;
}

bool RunTessellator(const GlyphOutline& outline, TessState& state) {
    GLUtesselator* tess = gluNewTess();
    if (!tess) return false;
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&TessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&TessEnd));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&TessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&TessError));
    if (!state.boundary)
        gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&TessEdgeFlag));
    // Non-zero winding: overlapping parts of one shape merge, holes (wound the other way) stay.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessProperty(tess, GLU_TESS_BOUNDARY_ONLY, state.boundary ? GL_TRUE : GL_FALSE);
    gluTessNormal(tess, 0, 0, 1);
    std::deque<glm::dvec3> points;  // GLU keeps pointers to these until the polygon ends
    gluTessBeginPolygon(tess, &state);
    for (const auto& contour : outline.contours) {
        if (contour.size() < 3) continue;
        gluTessBeginContour(tess);
        for (const glm::vec2& p : contour) {
            points.emplace_back(p.x, p.y, 0.0);
            gluTessVertex(tess, &points.back().x, &points.back());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    return !state.failed;
}

// Drops points that repeat or lie on the line through their neighbours.
void Simplify(std::vector<glm::vec2>& c) {
    bool changed = true;
    while (changed && c.size() > 3) {
        changed = false;
        for (size_t i = 0; i < c.size() && c.size() > 3; ++i) {
            const glm::vec2& a = c[(i + c.size() - 1) % c.size()];
            const glm::vec2& b = c[i];
            const glm::vec2& d = c[(i + 1) % c.size()];
            glm::vec2 e1 = b - a, e2 = d - b;
            float cross = e1.x * e2.y - e1.y * e2.x;
            float l1 = glm::length(e1), l2 = glm::length(e2);
            if (l1 < 1e-6f || l2 < 1e-6f || (std::abs(cross) < 1e-4f * l1 * l2 && glm::dot(e1, e2) > 0)) {
                c.erase(c.begin() + static_cast<long>(i));
                changed = true;
                --i;
            }
        }
    }
}

// ---- FreeType outline decomposition ----------------------------------------------------------

struct Decompose {
    float scale;
    float maxSegment;
    std::vector<std::vector<glm::vec2>> contours;
    glm::vec2 pen{0};

    glm::vec2 P(const FT_Vector* v) const { return {v->x * scale, v->y * scale}; }
    int Steps(float length) const {
        return std::clamp(static_cast<int>(std::ceil(length / std::max(maxSegment, 1e-4f))), 1, 12);
    }
};

int MoveTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decompose*>(user);
    d->contours.emplace_back();
    d->pen = d->P(to);
    d->contours.back().push_back(d->pen);
    return 0;
}
int LineTo(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decompose*>(user);
    d->pen = d->P(to);
    d->contours.back().push_back(d->pen);
    return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decompose*>(user);
    glm::vec2 p0 = d->pen, p1 = d->P(control), p2 = d->P(to);
    int n = d->Steps(glm::length(p1 - p0) + glm::length(p2 - p1));
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / n, u = 1 - t;
        d->contours.back().push_back(u * u * p0 + 2 * u * t * p1 + t * t * p2);
    }
    d->pen = p2;
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decompose*>(user);
    glm::vec2 p0 = d->pen, p1 = d->P(c1), p2 = d->P(c2), p3 = d->P(to);
    int n = d->Steps(glm::length(p1 - p0) + glm::length(p2 - p1) + glm::length(p3 - p2));
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / n, u = 1 - t;
        d->contours.back().push_back(u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 +
                                     t * t * t * p3);
    }
    d->pen = p3;
    return 0;
}

}  // namespace

// ---- GlyphOutline ----------------------------------------------------------------------------

glm::vec4 GlyphOutline::Extent() const {
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const auto& c : contours)
        for (const glm::vec2& p : c) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    if (lo.x > hi.x) return glm::vec4(0);
    return {lo.x, lo.y, hi.x, hi.y};
}

void GlyphOutline::Translate(glm::vec2 by) {
    for (auto& c : contours)
        for (glm::vec2& p : c) p += by;
}

void GlyphOutline::Scale(float by) {
    for (auto& c : contours)
        for (glm::vec2& p : c) p *= by;
    advance *= by;
}

void GlyphOutline::AddRectangle(glm::vec2 lo, glm::vec2 hi) {
    contours.push_back({{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}});
}

bool GlyphOutline::Normalize() {
    if (contours.empty()) return true;
    // Fonts whose outer contours run clockwise (TrueType) are turned around first, so that
    // rectangles added later (counter-clockwise) count as solid in the same sense.
    size_t largest = 0;
    for (size_t i = 1; i < contours.size(); ++i)
        if (std::abs(ContourArea(contours[i])) > std::abs(ContourArea(contours[largest]))) largest = i;
    const bool outerCcw = ContourArea(contours[largest]) > 0;
    if (!outerCcw) {
        for (auto& c : contours) std::reverse(c.begin(), c.end());
    }
    TessState state;
    state.boundary = true;
    if (!RunTessellator(*this, state) || state.contours.empty()) return false;
    for (auto& c : state.contours) Simplify(c);
    contours = std::move(state.contours);
    return true;
}

float ContourArea(const std::vector<glm::vec2>& c) {
    double a = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const glm::vec2& p = c[i];
        const glm::vec2& q = c[(i + 1) % c.size()];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return static_cast<float>(a * 0.5);
}

std::vector<glm::vec2> TriangulateOutline(const GlyphOutline& outline) {
    TessState state;
    if (!RunTessellator(outline, state)) return {};
    // GLU emits triangles counter-clockwise about the normal given. That holds for the slivers
    // it makes along collinear points too, which keep the surface closed, so their (noisy) sign
    // is not consulted.
    return std::move(state.triangles);
}

// ---- Extrusion -------------------------------------------------------------------------------

std::shared_ptr<Mesh> ExtrudeOutline(const GlyphOutline& input, const ExtrudeDef& def, std::string name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    GlyphOutline outline = input;
    if (outline.empty()) return mesh;
    // Extrusion relies on consistent winding: outer counter-clockwise, holes clockwise.
    if (!outline.Normalize()) {
        GlyphLog("glyph outline rejected", mesh->name);
        return mesh;
    }
    const glm::vec4 ext = outline.Extent();
    const float height = std::max(ext.w - ext.y, 1e-4f);
    const float depth = std::max(def.depth, 1e-4f);
    const float bevel = def.frontOnly ? 0.0f : std::clamp(def.bevel, 0.0f, depth * 0.45f);
    const float z0 = -depth * 0.5f, z1 = depth * 0.5f;
    const float cosSmooth = std::cos(glm::radians(std::clamp(def.smoothAngle, 0.0f, 89.0f)));

    std::vector<Vertex> verts;
    std::vector<uint32_t> idx;
    auto add = [&](glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        Vertex v;
        v.position = p;
        v.normal = n;
        v.uv = uv;
        verts.push_back(v);
        return static_cast<uint32_t>(verts.size() - 1);
    };

    // The caps sit on contours moved inwards by the bevel; the sides run along the real outline.
    GlyphOutline inset;
    std::vector<std::vector<glm::vec2>> edgeNormals(outline.contours.size());
    for (size_t ci = 0; ci < outline.contours.size(); ++ci) {
        const auto& c = outline.contours[ci];
        const size_t n = c.size();
        auto& en = edgeNormals[ci];
        en.resize(n);
        for (size_t i = 0; i < n; ++i) {
            glm::vec2 d = c[(i + 1) % n] - c[i];
            float len = glm::length(d);
            // The solid lies left of travel, so the outward normal is the right-hand side.
            en[i] = len > 1e-9f ? glm::vec2(d.y, -d.x) / len : glm::vec2(0);
        }
        std::vector<glm::vec2> in(n);
        for (size_t i = 0; i < n; ++i) {
            const size_t prev = (i + n - 1) % n;
            glm::vec2 a = en[prev], b = en[i];
            glm::vec2 m = a + b;
            float ml = glm::length(m);
            m = ml > 1e-6f ? m / ml : b;
            // The mitre point keeps both neighbouring sides `bevel` away, but at a sharp corner it
            // slides along the sides; past half a side's length it would fold the cap over
            // itself, so the slide is capped (the chamfer is just shallower there).
            float cosHalf = std::clamp(glm::dot(m, b), 0.2f, 1.0f);
            float sinHalf = std::sqrt(std::max(0.0f, 1 - cosHalf * cosHalf));
            float shortest = std::min(glm::length(c[i] - c[prev]), glm::length(c[(i + 1) % n] - c[i]));
            float d = bevel / cosHalf;
            if (sinHalf > 1e-4f) d = std::min(d, 0.45f * shortest / sinHalf);
            in[i] = c[i] - m * d;
        }
        inset.contours.push_back(std::move(in));
    }

    // Caps: the front sits on the inset outline; the back too when it is bevelled, else on the
    // outline itself (the back of a number is rarely seen, so it stays plain and cheap).
    const bool backBevel = bevel > 0 && def.backBevel;
    const std::vector<glm::vec2> frontTris = TriangulateOutline(bevel > 0 ? inset : outline);
    const std::vector<glm::vec2> backTris =
        backBevel == (bevel > 0) ? frontTris : TriangulateOutline(outline);
    for (int face = 0; face < (def.frontOnly ? 1 : 2); ++face) {
        const float z = face == 0 ? z0 : z1;
        const glm::vec3 n(0, 0, face == 0 ? -1.0f : 1.0f);
        const std::vector<glm::vec2>& tris = face == 0 ? frontTris : backTris;
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            uint32_t a = add({tris[i], z}, n, (tris[i] - glm::vec2(ext.x, ext.y)) / height);
            uint32_t b = add({tris[i + 1], z}, n, (tris[i + 1] - glm::vec2(ext.x, ext.y)) / height);
            uint32_t c = add({tris[i + 2], z}, n, (tris[i + 2] - glm::vec2(ext.x, ext.y)) / height);
            // Counter-clockwise in xy already faces -z; the back face takes the reverse order. The
            // order is fixed rather than tested so slivers keep their orientation.
            idx.insert(idx.end(), {a, face == 0 ? b : c, face == 0 ? c : b});
        }
    }

    // Sides: for each contour edge a strip of up to three quads (front chamfer, wall, back
    // chamfer). Normals are shared across an edge's ends where the outline bends gently, and
    // split at corners so digits keep crisp edges.
    for (size_t ci = 0; ci < (def.frontOnly ? 0 : outline.contours.size()); ++ci) {
        const auto& c = outline.contours[ci];
        const auto& in = inset.contours[ci];
        const auto& en = edgeNormals[ci];
        const size_t n = c.size();
        std::vector<glm::vec2> vn(n);
        std::vector<bool> smooth(n);
        for (size_t i = 0; i < n; ++i) {
            glm::vec2 a = en[(i + n - 1) % n], b = en[i];
            smooth[i] = glm::dot(a, b) >= cosSmooth;
            glm::vec2 m = a + b;
            float ml = glm::length(m);
            vn[i] = ml > 1e-6f ? m / ml : b;
        }
        float run = 0;
        struct Ring {
            glm::vec2 a, b;
            float z;
            glm::vec3 na, nb;
        };
        std::vector<Ring> rings;
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const glm::vec2 nA = smooth[i] ? vn[i] : en[i];
            const glm::vec2 nB = smooth[j] ? vn[j] : en[i];
            const float len = glm::length(c[j] - c[i]);
            const float u0 = run / height, u1 = (run + len) / height;
            run += len;
            // Rings from front to back, in pairs: (points, z, normals).
            rings.clear();
            const float k = 0.7071f;
            const float wallFront = bevel > 0 ? z0 + bevel : z0;
            const float wallBack = backBevel ? z1 - bevel : z1;
            if (bevel > 0) {
                rings.push_back({in[i], in[j], z0, glm::vec3(nA * k, -k), glm::vec3(nB * k, -k)});
                rings.push_back({c[i], c[j], wallFront, glm::vec3(nA * k, -k), glm::vec3(nB * k, -k)});
            }
            rings.push_back({c[i], c[j], wallFront, glm::vec3(nA, 0), glm::vec3(nB, 0)});
            rings.push_back({c[i], c[j], wallBack, glm::vec3(nA, 0), glm::vec3(nB, 0)});
            if (backBevel) {
                rings.push_back({c[i], c[j], wallBack, glm::vec3(nA * k, k), glm::vec3(nB * k, k)});
                rings.push_back({in[i], in[j], z1, glm::vec3(nA * k, k), glm::vec3(nB * k, k)});
            }
            for (size_t r = 0; r + 1 < rings.size(); r += 2) {
                const Ring& f = rings[r];
                const Ring& g = rings[r + 1];
                float v0 = (f.z - z0) / depth, v1 = (g.z - z0) / depth;
                uint32_t a = add({f.a, f.z}, f.na, {u0, v0});
                uint32_t b = add({f.b, f.z}, f.nb, {u1, v0});
                uint32_t d = add({g.b, g.z}, g.nb, {u1, v1});
                uint32_t e = add({g.a, g.z}, g.na, {u0, v1});
                glm::vec3 out = f.na + f.nb + g.na + g.nb;
                meshutil::AddTriangleFacing(verts, idx, a, b, d, out);
                meshutil::AddTriangleFacing(verts, idx, a, d, e, out);
            }
        }
    }
    // Neighbouring quads along smooth curves and the cap triangles repeat their corners exactly;
    // sharing them roughly halves the vertices the GPU shades.
    meshutil::Weld(verts, idx);
    mesh->SetData(std::move(verts), std::move(idx));
    return mesh;
}

// ---- GlyphFont -------------------------------------------------------------------------------

struct GlyphFont::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

GlyphFont::GlyphFont() : impl_(std::make_unique<Impl>()) {}

GlyphFont::~GlyphFont() {
    if (impl_->face) FT_Done_Face(impl_->face);
    if (impl_->library) FT_Done_FreeType(impl_->library);
}

bool GlyphFont::Open(const std::string& path, int faceIndex) {
    if (impl_->face) {
        FT_Done_Face(impl_->face);
        impl_->face = nullptr;
    }
    if (!impl_->library && FT_Init_FreeType(&impl_->library) != 0) {
        GlyphLog("FreeType failed to start", path);
        return false;
    }
    if (FT_New_Face(impl_->library, path.c_str(), faceIndex, &impl_->face) != 0) {
        impl_->face = nullptr;
        GlyphLog("cannot read font", path);
        return false;
    }
    scale_ = 1.0f / std::max<int>(impl_->face->units_per_EM, 1);
    return true;
}

bool GlyphFont::isOpen() const {
    return impl_->face != nullptr;
}

bool GlyphFont::HasGlyph(char32_t code) const {
    return impl_->face && FT_Get_Char_Index(impl_->face, code) != 0;
}

bool GlyphFont::SetScaleFromGlyph(char32_t reference, float height) {
    float keep = scale_;
    scale_ = 1;
    GlyphOutline o = Outline(reference, 1e9f);
    scale_ = keep;
    glm::vec4 e = o.Extent();
    if (o.empty() || e.w - e.y <= 0) return false;
    scale_ = height / (e.w - e.y);
    return true;
}

GlyphOutline GlyphFont::Outline(char32_t code, float maxSegment) const {
    GlyphOutline out;
    if (!HasGlyph(code)) return out;
    if (FT_Load_Char(impl_->face, code, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
        return out;
    FT_GlyphSlot slot = impl_->face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return out;
    Decompose d{scale_, maxSegment, {}, {}};
    FT_Outline_Funcs funcs{};
    funcs.move_to = &MoveTo;
    funcs.line_to = &LineTo;
    funcs.conic_to = &ConicTo;
    funcs.cubic_to = &CubicTo;
    FT_Outline_Decompose(&slot->outline, &funcs, &d);
    for (auto& c : d.contours) {
        // The decomposition repeats the start point at the end of each closed contour.
        if (c.size() > 1 && glm::length(c.front() - c.back()) < 1e-7f) c.pop_back();
        if (c.size() >= 3) out.contours.push_back(std::move(c));
    }
    out.advance = static_cast<float>(slot->metrics.horiAdvance) * scale_;
    if (!out.Normalize()) GlyphLog("glyph outline rejected", std::to_string(static_cast<uint32_t>(code)));
    return out;
}

}  // namespace engine
