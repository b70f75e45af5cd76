// The built-in shaders. Each body is written once in the common subset of GLSL 3.30 core and
// GLSL ES 3.00; only the first lines differ, so what runs on the desktop is what runs on a phone.
// Each body also comes in variants: a feature a draw does not use (no texture, no fill, no fog,
// no alpha cut-off) is left out by a #define instead of being computed and thrown away, which is
// what a software rasteriser pays for per pixel; flat faces are lit per vertex.
#include <string>

#include "engine/render/renderer.h"

namespace engine {

namespace {

const char* kVertexInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aTint;
)";

// The light's rules, shared by the lit shader's two variants so that they draw alike.
const char* kLightRules = R"(
// Wrapped diffuse: faces turned from the light keep their colour instead of going grey,
// which is the bright casual look the game wants.
float WrappedDiffuse(vec3 n, vec3 toLight) {
    return clamp(dot(n, toLight) * 0.75 + 0.25, 0.0, 1.0);
}
// The rim: edge cubed, the edge from the cosine between the normal and the way to the eye.
float Rim(float facing, float strength) {
    float edge = 1.0 - clamp(facing, 0.0, 1.0);
    return edge * edge * edge * strength;
}
float FogShare(float distanceToEye, vec2 range) {
    return clamp((distanceToEye - range.x) / (range.y - range.x), 0.0, 1.0);
}
)";

// The normal matrix of a rotation-and-scale model without an inverse: divide by each axis's
// squared scale. Exact unless a parent's non-uniform scale shears the child.
const char* kModelNormal = R"(
vec3 ModelNormal(vec3 normal) {
    mat3 m = mat3(aModel);
    vec3 scale2 = max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-12));
    return m * (normal / scale2);
}
)";

// The flat variant: a triangle's three normals are one, so the light (ambient plus wrapped
// diffuse, and the emission's share) is the same at each corner and goes out in the colour. What
// changes across the face, the offset to the eye and the normal's component of it, is linear in
// the position, so interpolated it is exact; the fragment needs one inverse square root for both
// the rim and the fog.
const char* kFlatLitVertex = R"(
uniform mat4 uViewProj;
uniform vec4 uTexST;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec4 uFill;
out vec2 vUV;
out vec4 vColor;
out vec3 vToEye;
out float vFacing;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 n = normalize(ModelNormal(aNormal));
    float diffuse = WrappedDiffuse(n, uLightDir);
    // mix(base * light, base, emission) with the base's texture left for the fragment.
    vec3 light = mix(uAmbient + uLightColor * diffuse, vec3(1.0), uFill.z);
    vec4 base = uColor * aColor * aTint;
    vColor = vec4(base.rgb * light, base.a);
    vToEye = uCameraPos - world.xyz;
    vFacing = dot(n, vToEye);
    vUV = aUV * uTexST.xy + uTexST.zw;
    gl_Position = uViewProj * world;
}
)";

const char* kFlatLitFragment = R"(
uniform sampler2D uMainTex;
uniform vec4 uFill;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
in vec2 vUV;
in vec4 vColor;
in vec3 vToEye;
in float vFacing;
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef DD_TEXTURE
    vec4 c = vColor * texture(uMainTex, vUV);
#else
    vec4 c = vColor;
#endif
    float inv = inversesqrt(max(dot(vToEye, vToEye), 1e-12));
    vec3 lit = c.rgb + vec3(Rim(vFacing * inv, uFill.w) * (1.0 - uFill.z));
#ifdef DD_FOG
    float fog = FogShare(dot(vToEye, vToEye) * inv, uFogRange);
    lit = mix(lit, uFogColor.rgb, fog * uFogColor.a);
#endif
    fragColor = vec4(lit, c.a);
}
)";

const char* kLitVertex = R"(
uniform mat4 uViewProj;
uniform vec4 uTexST;
uniform vec2 uFillRange;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUV;
out vec4 vColor;
out float vFillY;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vNormal = ModelNormal(aNormal);
    vWorld = world.xyz;
    vUV = aUV * uTexST.xy + uTexST.zw;
    vColor = aColor * aTint;
    vFillY = (aPosition.y - uFillRange.x) * uFillRange.y;
    gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec4 uFill;
uniform vec4 uFillColor;
uniform vec4 uFogColor;
uniform vec2 uFogRange;
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUV;
in vec4 vColor;
in float vFillY;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#ifdef DD_TEXTURE
    vec4 base = uColor * vColor * texture(uMainTex, vUV);
#else
    vec4 base = uColor * vColor;
#endif
#ifdef DD_FILL
    if (uFill.y > 0.5 && vFillY > uFill.x) base = vec4(uFillColor.rgb * vColor.rgb, uFillColor.a * base.a);
#endif
    float diffuse = WrappedDiffuse(n, uLightDir);
    vec3 lit = base.rgb * (uAmbient + uLightColor * diffuse);
    lit += vec3(Rim(dot(n, normalize(uCameraPos - vWorld)), uFill.w));
    lit = mix(lit, base.rgb, uFill.z);
#ifdef DD_FOG
    float fog = FogShare(distance(uCameraPos, vWorld), uFogRange);
    lit = mix(lit, uFogColor.rgb, fog * uFogColor.a);
#endif
    fragColor = vec4(lit, base.a);
}
)";

const char* kUnlitVertex = R"(
uniform mat4 uViewProj;
uniform vec4 uTexST;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV * uTexST.xy + uTexST.zw;
    vColor = aColor * aTint;
    gl_Position = uViewProj * (aModel * vec4(aPosition, 1.0));
}
)";

// Particles: the mesh holds each quad's centre in aPosition and its corner offset (already turned
// and sized) in aNormal.xy; the quad is spread out in view space, so it faces every camera.
const char* kParticleVertex = R"(
uniform mat4 uView;
uniform mat4 uProj;
uniform vec4 uTexST;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec4 viewPos = uView * (aModel * vec4(aPosition, 1.0));
    viewPos.xy += aNormal.xy;
    vUV = aUV * uTexST.xy + uTexST.zw;
    vColor = aColor * aTint;
    gl_Position = uProj * viewPos;
}
)";

const char* kUnlitFragment = R"(
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform float uAlphaCut;
in vec2 vUV;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef DD_TEXTURE
    vec4 c = uColor * vColor * texture(uMainTex, vUV);
#else
    vec4 c = uColor * vColor;
#endif
#ifdef DD_ALPHA_CUT
    // Only where a cut-off is asked for: a discard in the shader keeps the depth test from
    // running before the shading.
    if (c.a < uAlphaCut) discard;
#endif
    fragColor = c;
}
)";

}  // namespace

std::string ShaderSource(ShaderKind kind, bool fragment, ShaderDialect dialect, uint32_t features) {
    std::string s = dialect == ShaderDialect::ES30
                        ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                        : "#version 330 core\n";
    if (features & ShaderFeature::Texture) s += "#define DD_TEXTURE 1\n";
    if (features & ShaderFeature::Fill) s += "#define DD_FILL 1\n";
    if (features & ShaderFeature::Fog) s += "#define DD_FOG 1\n";
    if (features & ShaderFeature::AlphaCut) s += "#define DD_ALPHA_CUT 1\n";
    if (!fragment) s += kVertexInputs;
    switch (kind) {
        case ShaderKind::Lit:
            s += kLightRules;
            if (!fragment) s += kModelNormal;
            if (features & ShaderFeature::Flat)
                s += fragment ? kFlatLitFragment : kFlatLitVertex;
            else
                s += fragment ? kLitFragment : kLitVertex;
            break;
        case ShaderKind::Particle:
        case ShaderKind::Additive:
            s += fragment ? kUnlitFragment : kParticleVertex;
            break;
        default:
            s += fragment ? kUnlitFragment : kUnlitVertex;
            break;
    }
    return s;
}

}  // namespace engine
