// The OpenGL backend: GL 3.3 core on the desktop, GLES 3.0 on phones. Only this file speaks GL.
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include <glm/gtc/type_ptr.hpp>

#include "engine/debug/log.h"
#include "engine/render/renderer.h"
#include "engine/render/state_hash.h"

namespace engine {

namespace {

// Shared by every GPU copy a renderer made: once the renderer (and with it the context) goes, the
// copies must not call GL any more; the next renderer makes fresh ones.
struct GLOwner {
    bool alive = true;
};

// The GL copy of one mesh, held in the mesh's own GPU slot. vboBytes and iboBytes are the room
// allocated, which for a dynamic mesh may exceed the data now in it. An indexCount of 0 means the
// mesh is skipped when drawing.
struct GpuMeshGL final : GpuSlot {
    std::shared_ptr<GLOwner> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    GLsizei indexCount = 0;
    size_t vboBytes = 0, iboBytes = 0;
    ~GpuMeshGL() override {
        // With the renderer gone there may be no context to call into, and its objects went with
        // it, so the names are simply dropped.
        if (!owner || !owner->alive) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
};

// The GL copy of one texture. Only render targets get an fbo and a depth buffer; for other
// textures both stay 0. The filter and wrap kept here are those last given to GL, so a change on
// the texture can be noticed without a new version.
struct GpuTextureGL final : GpuSlot {
    std::shared_ptr<GLOwner> owner;
    GLuint tex = 0, fbo = 0, depth = 0;
    uint32_t version = 0;
    int width = 0, height = 0;
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Repeat;
    // True once a camera has drawn into the present storage. MakeTarget clears it, because new
    // storage holds no picture: ReadBack then refuses and DrawPass cannot keep the old one.
    bool drawn = false;
    uint64_t signature = 0;  // of the picture drawn last (render targets)
    ~GpuTextureGL() override {
        if (!owner || !owner->alive) return;
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (depth) glDeleteRenderbuffers(1, &depth);
        glDeleteTextures(1, &tex);
    }
};

// The values index programs_ and the kinds table in ProgramFor, so the order here and there must
// agree. Count stays last, as it sizes the array.
enum class ProgramId { Lit, Unlit, Particle, Count };

// The vertex inputs past the mesh's own: the model matrix takes 4..7, the tint this one.
constexpr GLuint kTintAttribute = 8;

// Particle and Additive share one program because they differ only in blending, which SetMaterial
// picks from the shader kind.
ProgramId ProgramOf(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit:
            return ProgramId::Lit;
        case ShaderKind::Particle:
        case ShaderKind::Additive:
            return ProgramId::Particle;
        default:
            return ProgramId::Unlit;
    }
}

struct Program {
    GLuint id = 0;
    // -1 is what GL answers for a uniform the linked program does not have. Variants leave out
    // what they do not use, so the setters test most locations before preparing a value.
    GLint viewProj = -1, view = -1, proj = -1, texST = -1, fillRange = -1, color = -1, mainTex = -1;
    GLint lightDir = -1, lightColor = -1, ambient = -1, cameraPos = -1, fill = -1, fillColor = -1;
    GLint alphaCut = -1, fogColor = -1, fogRange = -1;
    // 0 matches no pass, since DrawPass raises its counter before the first draw. A program just
    // built therefore gets its camera uniforms on first use.
    uint64_t passSerial = 0;  // the pass whose camera uniforms are set
    bool failed = false;      // did not build; not tried again
};

// Each program's variant with every per-pixel feature it can use, built at start (the flat lit
// variant replaces the fill, so it is not among them; it is built on first use).
uint32_t FeaturesOf(ProgramId id) {
    return id == ProgramId::Lit ? ShaderFeature::Texture | ShaderFeature::Fill | ShaderFeature::Fog
                                : ShaderFeature::Texture | ShaderFeature::AlphaCut;
}
// The feature bits themselves are the index into a program's variants, so there is one slot for
// every value from 0 to All.
constexpr int kVariantCount = ShaderFeature::All + 1;

void RenderLog(const char* what, const char* detail) {
    Log::Error("render: {}: {}", what, detail);
}

// Returns 0 on failure, with the driver's message in `log` and the shader already deleted. On
// success the caller owns the shader.
GLuint Compile(GLenum stage, const std::string& src, std::string& log) {
    GLuint s = glCreateShader(stage);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled and read one byte short, so the text is terminated even when the message is
        // cut off.
        char buf[2048] = {};
        glGetShaderInfoLog(s, sizeof(buf) - 1, nullptr, buf);
        log = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLenum WrapOf(WrapMode w) {
    switch (w) {
        case WrapMode::Clamp:
            return GL_CLAMP_TO_EDGE;
        case WrapMode::Mirror:
            return GL_MIRRORED_REPEAT;
        default:
            return GL_REPEAT;
    }
}

// Draws frames through GL. Render runs DrawPass for each camera: the DrawQueue sorts and batches
// the items, their matrices and tints go into one instance buffer, and each batch picks a program
// variant, uploads what is stale and issues one instanced draw. GPU copies live in the meshes and
// textures themselves and are compared by version. The cur*, bound* and blend/depth/cull members
// mirror GL's state to save redundant calls, so code here that changes such state directly must
// update its mirror too.
class GLRenderer final : public Renderer {
public:
    // Makes no GL calls; Init does that work and must succeed before Render is used.
    explicit GLRenderer(const GLRendererDef& def) : def_(def), owner_(std::make_shared<GLOwner>()) {}

    // The context must still be current here, because programs and buffers are deleted through it.
    ~GLRenderer() override {
        if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
        for (auto& variants : programs_)
            for (Program& p : variants)
                if (p.id) glDeleteProgram(p.id);
        // Dropped while the owner is still alive, so the white texture's destructor deletes its GL
        // texture. After the next line, copies held by outside meshes and textures make no GL
        // calls.
        white_.reset();
        owner_->alive = false;
    }

    // Needs a current context. On false the object is not usable, and CreateGLRenderer discards it
    // together with the programs already built.
    bool Init() {
        // Every program in its full variant: a driver that cannot build these cannot draw at all.
        for (int i = 0; i < static_cast<int>(ProgramId::Count); ++i) {
            const auto id = static_cast<ProgramId>(i);
            if (!ProgramFor(id, FeaturesOf(id))) return false;
        }
        glUseProgram(0);
        white_ = std::make_unique<Texture>(1, 1, glm::u8vec4(255, 255, 255, 255), "white");
        // Point sampling needs no mipmaps, and on a single pixel it gives the same result as the
        // other filters.
        white_->filter = FilterMode::Point;
        glGenBuffers(1, &instanceVbo_);
        return true;
    }

    // The program of a kind with these features, built on first use. Null when it fails to build
    // (logged once per variant).
    Program* ProgramFor(ProgramId id, uint32_t features) {
        // The mask keeps the index inside the array whatever other bits a caller passes.
        Program& p = programs_[static_cast<int>(id)][features & ShaderFeature::All];
        if (p.id) return &p;
        if (p.failed) return nullptr;
        static constexpr ShaderKind kinds[] = {ShaderKind::Lit, ShaderKind::Unlit, ShaderKind::Particle};
        std::string log;
        GLuint prog = BuildProgram(kinds[static_cast<int>(id)], def_.dialect, features, log);
        if (!prog) {
            RenderLog("shader failed", log.c_str());
            // Remembered so that a variant the driver refuses is not compiled and logged again for
            // every batch of every frame.
            p.failed = true;
            return nullptr;
        }
        p.id = prog;
        p.viewProj = glGetUniformLocation(prog, "uViewProj");
        p.view = glGetUniformLocation(prog, "uView");
        p.proj = glGetUniformLocation(prog, "uProj");
        p.texST = glGetUniformLocation(prog, "uTexST");
        p.fillRange = glGetUniformLocation(prog, "uFillRange");
        p.color = glGetUniformLocation(prog, "uColor");
        p.mainTex = glGetUniformLocation(prog, "uMainTex");
        p.lightDir = glGetUniformLocation(prog, "uLightDir");
        p.lightColor = glGetUniformLocation(prog, "uLightColor");
        p.ambient = glGetUniformLocation(prog, "uAmbient");
        p.cameraPos = glGetUniformLocation(prog, "uCameraPos");
        p.fill = glGetUniformLocation(prog, "uFill");
        p.fillColor = glGetUniformLocation(prog, "uFillColor");
        p.alphaCut = glGetUniformLocation(prog, "uAlphaCut");
        p.fogColor = glGetUniformLocation(prog, "uFogColor");
        p.fogRange = glGetUniformLocation(prog, "uFogRange");
        // glUniform calls act on the program in use, so it is made current to point its sampler at
        // texture unit 0, the unit BindTexture uses. The setting stays with the program and is not
        // repeated.
        glUseProgram(prog);
        if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
        // Building may happen in the middle of a pass and has just switched programs. The cache
        // must follow, and the material is forgotten because this program has none of its uniforms
        // yet.
        curProgram_ = &p;
        curMaterial_ = nullptr;
        return &p;
    }

    // The features a draw of this mesh and material needs under this camera.
    static uint32_t FeaturesFor(ProgramId id, const Mesh& mesh, const Material& mat, const CameraView& cam) {
        uint32_t f = 0;
        if (mat.mainTexture) f |= ShaderFeature::Texture;
        if (id == ProgramId::Lit) {
            if (mat.HasFloat("_FillRate")) f |= ShaderFeature::Fill;
            // The same rule as CameraDef states: an empty or reversed range is no fog, and neither
            // is a fog colour with zero alpha, which has no strength.
            if (cam.def.fogEnd > cam.def.fogStart && cam.def.fogColor.a > 0) f |= ShaderFeature::Fog;
            // Lit per vertex: one normal per triangle, and only front faces drawn (a back face
            // turns its normal round per pixel).
            if (!(f & ShaderFeature::Fill) && !mat.doubleSided && mesh.flatShaded()) f |= ShaderFeature::Flat;
        } else if (AlphaCutOf(mat) > 0) {
            f |= ShaderFeature::AlphaCut;
        }
        return f;
    }
    // FeaturesFor and SetMaterial both ask here, so the variant chosen and the threshold it
    // receives agree. A transparent material has a fixed cut above zero and so takes the AlphaCut
    // variant whenever it is not lit; an opaque one does so only with a positive _Cutoff.
    static float AlphaCutOf(const Material& mat) {
        return mat.transparent() ? 0.004f : mat.GetFloat("_Cutoff", 0.0f);
    }

    // Returns 0 with the reason in `log` if either stage or the link fails, leaving no GL object
    // behind.
    static GLuint BuildProgram(ShaderKind kind, ShaderDialect dialect, uint32_t features, std::string& log) {
        GLuint vs = Compile(GL_VERTEX_SHADER, ShaderSource(kind, false, dialect, features), log);
        if (!vs) return 0;
        GLuint fs = Compile(GL_FRAGMENT_SHADER, ShaderSource(kind, true, dialect, features), log);
        if (!fs) {
            glDeleteShader(vs);
            return 0;
        }
        GLuint prog = glCreateProgram();
        glAttachShader(prog, vs);
        glAttachShader(prog, fs);
        glLinkProgram(prog);
        // Once linked, the program no longer needs its shaders. GL only marks them for deletion
        // while they are attached, and frees them with the program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &ok);
        if (!ok) {
            char buf[2048] = {};
            glGetProgramInfoLog(prog, sizeof(buf) - 1, nullptr, buf);
            log = buf;
            glDeleteProgram(prog);
            return 0;
        }
        return prog;
    }

    const char* name() const override { return def_.dialect == ShaderDialect::ES30 ? "gles3" : "gl33"; }
    bool headless() const override { return false; }

    // Draws the cameras in the order the frame lists them, so later ones land on top of earlier
    // ones. Statistics start from zero each frame.
    void Render(const RenderFrame& frame, int screenWidth, int screenHeight) override {
        stats_ = {};
        screenW_ = screenWidth;
        screenH_ = screenHeight;
        ResetStateCache();
        for (const CameraDef& def : frame.cameras) DrawPass(frame, def);
        // Leaves GL in a plain state for whoever draws next: the screen bound, no vertex array, no
        // scissor, depth tested and written. A scissor or depth mask left over would limit another
        // user's clears. The cache is now out of date, which is harmless because the next Render
        // resets it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindVertexArray(0);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }

    // Reads the back buffer at the size given to the last Render, so call it after Render and
    // before the buffers are swapped, when the contents are still defined. False before the first
    // frame or for an empty screen.
    bool ReadScreen(int& width, int& height, std::vector<uint8_t>& rgba) override {
        if (screenW_ <= 0 || screenH_ <= 0) return false;
        width = screenW_;
        height = screenH_;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        return ReadPixelsFlipped(width, height, rgba);
    }

    // Copies a render target's picture into the texture's CPU pixels. It works only for a target
    // this renderer has drawn; a plain texture, another renderer's copy or a target without a
    // picture gives false and stays untouched.
    bool ReadBack(Texture& target) override {
        auto* gpu = dynamic_cast<GpuTextureGL*>(target.gpu());
        if (!target.renderTarget || !gpu || gpu->owner != owner_ || !gpu->fbo || !gpu->drawn) return false;
        std::vector<uint8_t> rgba;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu->fbo);
        bool ok = ReadPixelsFlipped(gpu->width, gpu->height, rgba);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        if (!ok) return false;
        target.Resize(gpu->width, gpu->height);
        std::memcpy(target.EditPixels().data(), rgba.data(), rgba.size());
        // Resize bumped the version; the GPU image is still what the pixels show.
        gpu->version = target.version();
        return true;
    }

private:
    // GL hands rows bottom first while CPU images run top first, so the rows are copied in
    // reverse: with h = 3, output row 0 comes from raw row 2. `rgba` is left alone when the read
    // fails.
    static bool ReadPixelsFlipped(int w, int h, std::vector<uint8_t>& rgba) {
        std::vector<uint8_t> raw(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        if (glGetError() != GL_NO_ERROR) return false;
        rgba.resize(raw.size());
        const size_t row = static_cast<size_t>(w) * 4;
        for (int y = 0; y < h; ++y) std::memcpy(&rgba[y * row], &raw[(h - 1 - y) * row], row);
        return true;
    }

    void ResetStateCache() {
        // Other GL users (the debug console) may have changed any binding since the last frame.
        curProgram_ = nullptr;
        curTexture_ = ~0u;
        boundVao_ = ~0u;
        curMaterial_ = nullptr;
        blend_ = -1;
        depthWrite_ = -1;
        cull_ = -1;
        depthTest_ = 1;
        // Whatever drew since (another GL user) may have touched the depth: assume it did.
        screenDepthClean_ = false;
        glEnable(GL_DEPTH_TEST);
        // Less-or-equal lets a surface drawn again at the same depth pass, so of two coplanar
        // opaque draws the later one shows.
        glDepthFunc(GL_LEQUAL);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
    }

    // Returns this renderer's copy of the mesh, creating it on first use and refilling it when the
    // mesh's version has moved on. The mesh owns the copy, so the pointer holds only as long as
    // the mesh keeps it. May change the bound vertex array (tracked in boundVao_) and the array
    // buffer (not tracked).
    GpuMeshGL* Upload(const Mesh& mesh) {
        auto* gpu = dynamic_cast<GpuMeshGL*>(mesh.gpu());
        // A copy made by another renderer belongs to that renderer's context. It is treated as
        // absent, and SetGpu below puts a new one in its place.
        if (gpu && gpu->owner != owner_) gpu = nullptr;
        if (!gpu) {
            auto fresh = std::make_unique<GpuMeshGL>();
            fresh->owner = owner_;
            glGenVertexArrays(1, &fresh->vao);
            glGenBuffers(1, &fresh->vbo);
            glGenBuffers(1, &fresh->ibo);
            glBindVertexArray(fresh->vao);
            glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
            // The index buffer binding is stored in the vertex array, so it must be made while
            // this one is bound. The array buffer binding is not; each glVertexAttribPointer call
            // records the buffer bound at that moment.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
            const GLsizei stride = sizeof(Vertex);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(Vertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(Vertex, normal)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsetof(Vertex, uv)));
            glEnableVertexAttribArray(3);
            // Four bytes per colour, normalized, so the shader sees 0..1: a byte of 255 arrives as
            // 1.0.
            glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  reinterpret_cast<void*>(offsetof(Vertex, color)));
            // From here on the attributes read the shared instance buffer, not the mesh's own
            // vertices.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            // A mat4 input takes four consecutive vec4 attributes, one per column, at byte offsets
            // 0, 16, 32 and 48. Divisor 1 moves them on once per instance instead of once per
            // vertex.
            for (int i = 0; i < 4; ++i) {
                glEnableVertexAttribArray(4 + i);
                glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                      reinterpret_cast<void*>(sizeof(glm::vec4) * i));
                glVertexAttribDivisor(4 + i, 1);
            }
            glEnableVertexAttribArray(kTintAttribute);
            // The offset is only a placeholder, as the tints begin after the matrices at a place
            // that differs from pass to pass. DrawPass sets the true offsets before each draw.
            glVertexAttribPointer(kTintAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
            glVertexAttribDivisor(kTintAttribute, 1);
            gpu = fresh.get();
            mesh.SetGpu(std::move(fresh));
            boundVao_ = gpu->vao;
        }
        if (gpu->version != mesh.version()) {
            // Binding an index buffer changes whichever vertex array is bound, so this mesh's own
            // must be current first. Otherwise the upload would replace another mesh's indices.
            if (boundVao_ != gpu->vao) {
                glBindVertexArray(gpu->vao);
                boundVao_ = gpu->vao;
            }
            const GLenum usage = mesh.dynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
            size_t vb = mesh.vertices().size() * sizeof(Vertex);
            size_t ib = mesh.indices().size() * sizeof(uint32_t);
            glBindBuffer(GL_ARRAY_BUFFER, gpu->vbo);
            // A dynamic mesh that still fits overwrites its existing storage: 200 vertices go into
            // a buffer once sized for 300 without reallocating. A larger one, or any static mesh,
            // gets new storage of exactly its size.
            if (vb > gpu->vboBytes || !mesh.dynamic()) {
                glBufferData(GL_ARRAY_BUFFER, vb, mesh.vertices().data(), usage);
                gpu->vboBytes = vb;
            } else {
                glBufferSubData(GL_ARRAY_BUFFER, 0, vb, mesh.vertices().data());
            }
            if (ib > gpu->iboBytes || !mesh.dynamic()) {
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, ib, mesh.indices().data(), usage);
                gpu->iboBytes = ib;
            } else {
                glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, ib, mesh.indices().data());
            }
            // An index past the vertices would have the driver read outside the buffer: such a mesh
            // is reported once and not drawn.
            const uint32_t count = static_cast<uint32_t>(mesh.vertices().size());
            bool valid = true;
            for (uint32_t i : mesh.indices()) valid &= i < count;
            if (!valid)
                Log::ErrorOnce("render.badmesh." + mesh.name,
                               "render: mesh '{}' has indices past its vertices; not drawn", mesh.name);
            // Rounded down to whole triangles, so 7 indices draw as 6. Zero marks the mesh as not
            // drawable, and the version is still recorded so that the check runs once per change,
            // not per draw.
            gpu->indexCount = valid ? static_cast<GLsizei>(mesh.indices().size() / 3 * 3) : 0;
            gpu->version = mesh.version();
            ++stats_.uploads;
        }
        return gpu;
    }

    // Returns this renderer's copy of the texture. For a render target it makes the storage and
    // framebuffer; for a plain one it sends the pixels when the version has changed. Changes of
    // filter or wrap alone are caught at the end, whatever the version.
    GpuTextureGL* Upload(const Texture& tex) {
        auto* gpu = dynamic_cast<GpuTextureGL*>(tex.gpu());
        if (gpu && gpu->owner != owner_) gpu = nullptr;
        if (!gpu) {
            auto fresh = std::make_unique<GpuTextureGL>();
            fresh->owner = owner_;
            glGenTextures(1, &fresh->tex);
            gpu = fresh.get();
            tex.SetGpu(std::move(fresh));
        }
        const bool sizeChanged = gpu->width != tex.width() || gpu->height != tex.height();
        if (tex.renderTarget) {
            // Only a new size or a missing framebuffer rebuilds a target. A rebuild discards its
            // picture, so a version change alone must not cause one.
            if (sizeChanged || !gpu->fbo) MakeTarget(*gpu, tex.width(), tex.height());
        } else if (gpu->version != tex.version() && tex.width() > 0 && tex.height() > 0 &&
                   tex.pixels().size() == static_cast<size_t>(tex.width()) * tex.height()) {
            BindTexture(gpu->tex);
            // CPU rows run top-down; GL's first row is v = 0, the bottom.
            const size_t row = static_cast<size_t>(tex.width());
            // A member used as scratch, so repeated uploads reuse its capacity. It counts pixels
            // of four bytes each, which is why the copy length is row * 4.
            flip_.resize(tex.pixels().size());
            for (int y = 0; y < tex.height(); ++y)
                std::memcpy(&flip_[y * row], &tex.pixels()[(tex.height() - 1 - y) * row], row * 4);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width(), tex.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         flip_.data());
            gpu->width = tex.width();
            gpu->height = tex.height();
            // Mipmaps are built from the level just uploaded, so this has to follow glTexImage2D.
            // Without them a trilinear texture would be incomplete and could not be sampled
            // properly.
            if (tex.filter == FilterMode::Trilinear) glGenerateMipmap(GL_TEXTURE_2D);
            gpu->filter = tex.filter;
            SetSampling(*gpu, tex, true);
            ++stats_.uploads;
        }
        gpu->version = tex.version();
        // For a plain texture just uploaded both already match and nothing happens. A target fresh
        // from MakeTarget holds Bilinear and Clamp, so a texture asking for anything else gets its
        // own sampling here.
        if (gpu->filter != tex.filter || gpu->wrap != tex.wrap) {
            BindTexture(gpu->tex);
            // A texture first uploaded with another filter has no mipmaps yet; they are made when
            // it turns trilinear. Render targets never get any, and SetSampling falls back to
            // plain linear for them.
            if (tex.filter == FilterMode::Trilinear && gpu->filter != FilterMode::Trilinear &&
                !tex.renderTarget)
                glGenerateMipmap(GL_TEXTURE_2D);
            SetSampling(*gpu, tex, true);
        }
        return gpu;
    }

    // Parameters go to whichever texture is bound, so pass `bound` as true only when this one
    // already is. The applied values are stored for Upload to compare against.
    void SetSampling(GpuTextureGL& gpu, const Texture& tex, bool bound) {
        if (!bound) BindTexture(gpu.tex);
        GLenum mag = tex.filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLenum min = tex.filter == FilterMode::Point      ? GL_NEAREST
                     : tex.filter == FilterMode::Bilinear ? GL_LINEAR
                     : tex.renderTarget                   ? GL_LINEAR
                                                          : GL_LINEAR_MIPMAP_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapOf(tex.wrap));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapOf(tex.wrap));
        gpu.filter = tex.filter;
        gpu.wrap = tex.wrap;
    }

    // Gives a target storage of w by h, for the first time or after a resize. Texture, framebuffer
    // and depth buffer names are reused; only their storage is replaced. It leaves this
    // framebuffer bound, so a caller must bind the one it means to draw into.
    void MakeTarget(GpuTextureGL& gpu, int w, int h) {
        BindTexture(gpu.tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // GL's default minifying filter expects mipmaps, which a target does not have, so sampling
        // is set at once. The same values are recorded below for Upload to check.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (!gpu.fbo) glGenFramebuffers(1, &gpu.fbo);
        if (!gpu.depth) glGenRenderbuffers(1, &gpu.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, gpu.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, gpu.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.tex, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gpu.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            RenderLog("render target", "framebuffer incomplete");
        gpu.width = w;
        gpu.height = h;
        gpu.filter = FilterMode::Bilinear;
        gpu.wrap = WrapMode::Clamp;
        gpu.drawn = false;
    }

    // The only place that binds textures. Everything uses unit 0, so one cached name is enough.
    void BindTexture(GLuint tex) {
        if (curTexture_ == tex) return;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        curTexture_ = tex;
    }

    void SetBlend(int mode) {  // 0 off, 1 alpha, 2 additive
        if (blend_ == mode) return;
        blend_ = mode;
        if (mode == 0) {
            glDisable(GL_BLEND);
            return;
        }
        glEnable(GL_BLEND);
        // Alpha accumulates as "over" too, so a render target used as a UI image keeps sane alpha.
        if (mode == 1)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
    void SetDepthWrite(bool on) {
        if (depthWrite_ == static_cast<int>(on)) return;
        depthWrite_ = on;
        glDepthMask(on ? GL_TRUE : GL_FALSE);
    }
    void SetDepthTest(bool on) { SetCapability(GL_DEPTH_TEST, depthTest_, on); }
    void SetCull(bool on) { SetCapability(GL_CULL_FACE, cull_, on); }
    // Switches a GL capability only when it differs from what the cache says is set.
    static void SetCapability(GLenum capability, int& cached, bool on) {
        if (cached == static_cast<int>(on)) return;
        cached = on;
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }

    // Draws one camera. The order matters: a target's storage must exist before its size is used,
    // the queue must be built before its signature is taken, and the picture may be kept only
    // before anything is bound or cleared.
    void DrawPass(const RenderFrame& frame, const CameraDef& def) {
        int tw = screenW_, th = screenH_;
        GpuTextureGL* target = nullptr;
        if (def.targetTexture) {
            target = Upload(*def.targetTexture);
            if (!target->fbo) return;
            // A target has a size of its own, so the viewport and aspect come from it and not from
            // the screen.
            tw = target->width;
            th = target->height;
        }
        glm::ivec4 vp = ViewportPixels(def.viewport, tw, th);
        if (vp.z <= 0 || vp.w <= 0) return;
        // The aspect is that of the camera's rectangle, not the whole target: the left half of a
        // 1920 by 1080 screen is 960 by 1080, giving about 0.89, so shapes are not stretched.
        CameraView cam = MakeCameraView(def, static_cast<float>(vp.z) / vp.w);
        queue_.Build(frame, cam);
        // A picture of a camera of its own (a render target no other camera draws into) that
        // would come out as the one it holds is kept, not drawn again.
        if (target) {
            const uint64_t signature = TargetSignature(frame, def, cam, vp);
            // A signature of 0 never matches, not even a stored 0. `drawn` guards against storage
            // rebuilt since: its signature may still match while its picture is gone.
            if (signature != 0 && target->drawn && target->signature == signature) {
                ++stats_.targetsKept;
                return;
            }
            target->signature = signature;
            glBindFramebuffer(GL_FRAMEBUFFER, target->fbo);
            target->drawn = true;
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        glViewport(vp.x, vp.y, vp.z, vp.w);
        // The viewport does not limit glClear, but the scissor does. Without it a small camera's
        // clear would wipe the whole target.
        glScissor(vp.x, vp.y, vp.z, vp.w);
        glEnable(GL_SCISSOR_TEST);
        // The screen's depth is known clean after a clear of all of it until an opaque draw writes
        // into it: a camera that clears depth again then (the effect cameras over the track, whose
        // particles write no depth) need not.
        const bool whole = vp == glm::ivec4(0, 0, tw, th);
        // For a target the flag starts false in each pass, so its depth is always cleared when its
        // flags ask for it. Only the screen carries the knowledge from one camera to the next.
        bool& clean = target ? scratchClean_ : screenDepthClean_;
        if (target) clean = false;
        GLbitfield bits = 0;
        if (def.clearFlags == ClearFlags::SolidColor) {
            glClearColor(def.backgroundColor.r, def.backgroundColor.g, def.backgroundColor.b,
                         def.backgroundColor.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        // Skipping needs both a clean depth and a viewport covering everything. A SolidColor
        // camera still clears its colour in that case.
        if (def.clearFlags != ClearFlags::Nothing && !def.overlay && !(clean && whole)) bits |= GL_DEPTH_BUFFER_BIT;
        // glClear obeys the depth mask. If the previous camera ended on a transparent material,
        // writing is off and the depth clear would do nothing.
        if (bits & GL_DEPTH_BUFFER_BIT) SetDepthWrite(true);
        if (bits) glClear(bits);
        // A clear of only part of the screen says nothing about the rest, so it does not count.
        if ((bits & GL_DEPTH_BUFFER_BIT) && whole && !target) clean = true;
        SetDepthTest(!def.overlay);
        ++stats_.passes;
        // A new number makes every program's camera uniforms stale at once, without visiting the
        // programs.
        ++passSerial_;
        stats_.culled += queue_.culled();
        const auto& instances = queue_.instances();
        // Returning only now means a camera with nothing to draw still clears its rectangle and
        // counts as a pass.
        if (instances.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // The matrices, then the tints.
        const size_t matrixBytes = instances.size() * sizeof(glm::mat4);
        // Each instance takes 64 bytes of matrix and 16 of tint. For 100 instances the tints start
        // at byte 6400 and the total is 8000.
        const size_t bytes = matrixBytes + instances.size() * sizeof(glm::vec4);
        if (bytes > instanceBytes_) {
            // At least doubling keeps slow growth from resizing every frame: with 8000 bytes held
            // and 8080 needed, the buffer becomes 16000. It never shrinks.
            instanceBytes_ = std::max(bytes, instanceBytes_ * 2);
        }
        // Orphan the old store so the driver need not wait for the previous pass's draws.
        glBufferData(GL_ARRAY_BUFFER, instanceBytes_, nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, matrixBytes, instances.data());
        glBufferSubData(GL_ARRAY_BUFFER, matrixBytes, instances.size() * sizeof(glm::vec4), queue_.tints().data());
        curMaterial_ = nullptr;

        for (const DrawBatch& b : queue_.batches()) {
            const Material& mat = *b.material;
            const ProgramId pid = ProgramOf(mat.shader());
            const uint32_t features = FeaturesFor(pid, *b.mesh, mat, cam);
            Program* variant = ProgramFor(pid, features);
            // A flat variant the driver refuses: the per-pixel one draws the same picture.
            if (!variant && (features & ShaderFeature::Flat))
                variant = ProgramFor(pid, features & ~ShaderFeature::Flat);
            if (!variant) continue;
            Program& prog = *variant;
            if (curProgram_ != &prog) {
                glUseProgram(prog.id);
                curProgram_ = &prog;
                // Uniform values belong to a program, so the material last set on another program
                // does not count for this one.
                curMaterial_ = nullptr;
            }
            // Camera uniforms are set once per program and pass. They stay in the program while
            // others are in use, so switching back to it within the pass needs nothing more.
            if (prog.passSerial != passSerial_) {
                prog.passSerial = passSerial_;
                SetCameraUniforms(prog, cam, frame.light);
            }
            // Done before the vertex array is compared below, because an upload may bind this
            // mesh's array and update the cache.
            GpuMeshGL* gm = Upload(*b.mesh);
            if (gm->indexCount == 0) continue;
            if (curMaterial_ != &mat) {
                SetMaterial(prog, mat);
                curMaterial_ = &mat;
            }
            // Set for each batch and not with the material, as it depends on the mesh. It holds
            // the lowest y and one over the height: bounds from -1 to 3 give (-1, 0.25). A mesh
            // with no height gets 0 instead of a division by zero.
            if (prog.fillRange >= 0) {
                const Bounds& bb = b.mesh->bounds();
                float h = bb.max.y - bb.min.y;
                glUniform2f(prog.fillRange, bb.min.y, h > 1e-6f ? 1.0f / h : 0.0f);
            }
            if (boundVao_ != gm->vao) {
                glBindVertexArray(gm->vao);
                boundVao_ = gm->vao;
            }
            // An upload may have left a mesh's vertex buffer bound, and the pointers below record
            // whichever buffer is bound now.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            // The instanced draw has no parameter for a first instance, so the pointers are moved
            // instead. With firstInstance 10 the matrices start at byte 640 and the tints 160
            // bytes past matrixBytes.
            const size_t base = static_cast<size_t>(b.firstInstance) * sizeof(glm::mat4);
            for (int i = 0; i < 4; ++i)
                glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                      reinterpret_cast<void*>(base + sizeof(glm::vec4) * i));
            glVertexAttribPointer(kTintAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4),
                                  reinterpret_cast<void*>(matrixBytes + b.firstInstance * sizeof(glm::vec4)));
            glDrawElementsInstanced(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.instanceCount));
            // With the depth test off GL writes no depth either, so an opaque draw of an overlay
            // leaves the depth clean. Transparent draws have writing switched off and do not
            // count.
            if (depthWrite_ == 1 && depthTest_ == 1) clean = false;
            ++stats_.drawCalls;
            stats_.instances += b.instanceCount;
            // A mesh of 36 indices drawn 10 times counts as 120 triangles.
            stats_.triangles += static_cast<uint32_t>(gm->indexCount / 3) * b.instanceCount;
        }
    }

    // What a target's picture is made from: the camera, the light, the items drawn. A target that
    // two cameras of the frame draw into is never kept (neither picture alone is the whole).
    uint64_t TargetSignature(const RenderFrame& frame, const CameraDef& def, const CameraView& cam,
                             glm::ivec4 vp) const {
        // The count includes this camera, so 1 means that it alone draws into the target.
        int drawers = 0;
        for (const CameraDef& c : frame.cameras) drawers += c.targetTexture == def.targetTexture;
        // Hashes what the queue last built, so it must be called after Build for this same camera
        // and before the queue serves another.
        const uint64_t items = queue_.Signature(frame);
        if (drawers > 1 || items == 0) return 0;
        HashMix h;
        h.Add(items);
        h.Add(cam.viewProjection);
        h.Add(def.position);
        h.Add(vp);
        h.Add(static_cast<uint32_t>(def.clearFlags));
        h.Add(def.backgroundColor);
        h.Add(def.fogColor);
        h.Add(glm::vec2(def.fogStart, def.fogEnd));
        h.Add(frame.light.direction);
        h.Add(frame.light.color);
        h.Add(frame.light.intensity);
        h.Add(frame.light.ambient);
        h.Add(frame.lodBias);
        // Never 0, the mark of a picture that must be drawn.
        return h.value | 1;
    }

    // Fills in what stays the same for a whole pass. The program must already be in use, since
    // glUniform calls have no program argument. Uniforms this variant lacks are skipped.
    void SetCameraUniforms(const Program& p, const CameraView& cam, const DirectionalLight& light) {
        if (p.viewProj >= 0) glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(cam.viewProjection));
        if (p.view >= 0) glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(cam.view));
        if (p.proj >= 0) glUniformMatrix4fv(p.proj, 1, GL_FALSE, glm::value_ptr(cam.projection));
        if (p.lightDir >= 0) {
            // The light stores the way it travels; the uniform gets the opposite, the direction
            // towards the light, at unit length. A zero direction becomes a light from straight
            // above.
            glm::vec3 d = -light.direction;
            float len = glm::length(d);
            d = len > 1e-6f ? d / len : glm::vec3(0, 1, 0);
            glUniform3fv(p.lightDir, 1, glm::value_ptr(d));
        }
        if (p.lightColor >= 0) {
            // Intensity is folded into the colour: the default light, (1, 0.97, 0.92) at 0.85, is
            // sent as about (0.85, 0.82, 0.78).
            glm::vec3 c = light.color * light.intensity;
            glUniform3fv(p.lightColor, 1, glm::value_ptr(c));
        }
        if (p.ambient >= 0) glUniform3fv(p.ambient, 1, glm::value_ptr(light.ambient));
        if (p.cameraPos >= 0) {
            glm::vec3 pos = cam.position();
            glUniform3fv(p.cameraPos, 1, glm::value_ptr(pos));
        }
        if (p.fogColor >= 0) glUniform4fv(p.fogColor, 1, glm::value_ptr(cam.def.fogColor));
        if (p.fogRange >= 0) glUniform2f(p.fogRange, cam.def.fogStart, cam.def.fogEnd);
    }

    // Applies a material's blending, depth writing, culling, uniforms and texture. The program `p`
    // must be in use. DrawPass calls it only when the program or the material changes, so nothing
    // that varies by mesh or instance belongs here.
    void SetMaterial(const Program& p, const Material& mat) {
        const ShaderKind kind = mat.shader();
        const bool transparent = mat.transparent();
        SetBlend(!transparent ? 0 : kind == ShaderKind::Additive ? 2 : 1);
        // Transparent surfaces are still hidden by opaque ones in front but write no depth, so
        // they do not block transparent ones drawn after them.
        SetDepthWrite(!transparent);
        SetCull(!mat.doubleSided);
        glUniform4fv(p.color, 1, glm::value_ptr(mat.color));
        // Tiling scale goes in x and y, offset in z and w.
        glm::vec4 st(mat.mainTextureScale, mat.mainTextureOffset);
        glUniform4fv(p.texST, 1, glm::value_ptr(st));
        if (p.fill >= 0) {
            bool fillOn = mat.HasFloat("_FillRate");
            // Packed as fill rate, fill switch, emission and rim. The switch tells the shader
            // whether the material has _FillRate at all; without it the rate sent is just the
            // default 2.
            glm::vec4 fill(mat.GetFloat("_FillRate", 2.0f), fillOn ? 1.0f : 0.0f,
                           mat.GetFloat("_Emission", 0.0f), mat.GetFloat("_Rim", 0.18f));
            glUniform4fv(p.fill, 1, glm::value_ptr(fill));
            glm::vec4 fc = mat.GetColor("_FillColor", glm::vec4(1));
            glUniform4fv(p.fillColor, 1, glm::value_ptr(fc));
        }
        if (p.alphaCut >= 0) glUniform1f(p.alphaCut, AlphaCutOf(mat));
        if (p.mainTex < 0) return;  // a variant that samples nothing
        // A variant with a sampler must have something to read, so a material without a texture
        // gets the single white pixel.
        const Texture* tex = mat.mainTexture ? mat.mainTexture.get() : white_.get();
        GpuTextureGL* gt = Upload(*tex);
        BindTexture(gt->tex);
    }

    GLRendererDef def_;
    // Shared with every GPU copy, so the flag outlives the renderer for as long as any copy still
    // needs to check it.
    std::shared_ptr<GLOwner> owner_;
    std::array<std::array<Program, kVariantCount>, static_cast<int>(ProgramId::Count)> programs_{};
    std::unique_ptr<Texture> white_;
    GLuint instanceVbo_ = 0;
    // The size of the instance buffer's store, not of the data in it; it only grows.
    size_t instanceBytes_ = 0;
    DrawQueue queue_;
    // Scratch for turning texture rows upside down, kept between uploads for its capacity.
    std::vector<glm::u8vec4> flip_;
    int screenW_ = 0, screenH_ = 0;
    uint64_t passSerial_ = 0;
    Program* curProgram_ = nullptr;
    GLuint curTexture_ = 0;
    GLuint boundVao_ = 0;
    // Compared by address only, so it is forgotten at the start of each pass and whenever the
    // program changes.
    const Material* curMaterial_ = nullptr;
    int blend_ = -1, depthWrite_ = -1, depthTest_ = -1, cull_ = -1;
    bool screenDepthClean_ = false;
    bool scratchClean_ = false;  // render targets: never taken as clean
};

}  // namespace

// Needs a current GL context. Null means that a full program variant failed to build, with the
// reason already logged; what had been built is deleted as `r` goes out of scope.
std::unique_ptr<Renderer> CreateGLRenderer(const GLRendererDef& def) {
    auto r = std::make_unique<GLRenderer>(def);
    if (!r->Init()) return nullptr;
    return r;
}

}  // namespace engine
