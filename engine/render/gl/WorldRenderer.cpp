#include "engine/render/gl/WorldRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/gl/MeshLibrary.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace tf {

namespace {

// Per-instance flags, packed into a float the shaders decode.
constexpr float kUnlit = 2.0f;
constexpr float kSoftDisc = 4.0f;

constexpr int kInstanceAttribute = 3;
// On-screen bounding radius under which a mesh is drawn from a coarser version, pixels. With the
// light worked out per vertex the Low tessellation looks the same until a mesh is more than about
// a tenth of the screen across (the tiles of the small early boards, close-ups). Below the Tiny
// size (a figure's limbs across the board) a triangle would cover a handful of pixels, and a
// software rasteriser pays for every 4x4 block a triangle touches.
constexpr float kLowPixels = 60.0f;
constexpr float kTinyPixels = 14.0f;
constexpr float kRoundedCubeLowPixels = 180.0f;
// Receivers smaller than this on screen skip the shadow lookup: a shadow on them would be a few
// pixels, and the lookup is the dearest part of a pixel.
constexpr float kShadowReceiverPixels = 20.0f;
// Casters smaller than this many shadow-map texels across (eyes, buttons, trinkets) leave a smudge
// the filtering would blur away anyway; leaving them out saves their triangles.
constexpr float kShadowCasterTexels = 3.0f;

// Draw lists are indexed by mesh kind, then detail, then shadow receiving.
using Detail = MeshLibrary::Detail;
constexpr int kPerShadowing = MeshLibrary::kDetailCount * MeshLibrary::kKindCount;
constexpr int kListCount = 2 * kPerShadowing;
int ListIndex(int kind, Detail detail, bool shadowed) {
    return kind + static_cast<int>(detail) * MeshLibrary::kKindCount + (shadowed ? kPerShadowing : 0);
}
bool ListShadowed(int index) {
    return index >= kPerShadowing;
}
MeshKind ListKind(int index) {
    return static_cast<MeshKind>(index % MeshLibrary::kKindCount);
}
const MeshLibrary::GpuMesh& MeshOf(const MeshLibrary& meshes, int index) {
    return meshes.Get(ListKind(index), static_cast<Detail>(index % kPerShadowing / MeshLibrary::kKindCount));
}

// Instance attributes at locations 3..8: matrix columns, colour, rounding + flags.
const char* const kInstanceInputs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_round;

// Rounded meshes keep round edges of a fixed size under any scale (see MeshVertex).
vec3 LocalPosition() { return a_position * (1.0 - 2.0 * i_round.xyz) + a_normal * i_round.xyz; }
vec3 LocalNormal() {
    return i_round.x + i_round.y + i_round.z > 0.0 ? a_normal / max(i_round.xyz, vec3(1e-4)) : a_normal;
}
)";

// Light is worked out per vertex (the meshes are finely tessellated where they curve), so the
// software rasteriser shades each pixel with a handful of operations plus the shadow tap. It also
// pays for every value it interpolates, so the vertex stage folds the colour, light and fog into as
// few as the variant needs: what shows without the sun, and what the sun adds where it reaches.
// Compiled four times, opaque or blended, receiving shadows or not (see kLitFragment).
const char* const kLitVertex = R"(
uniform mat4 u_viewProj;
uniform mat4 u_shadowFromWorld;
uniform vec3 u_sunDir;
uniform vec3 u_sunColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_cameraPos;
uniform vec3 u_voidNear;
uniform vec3 u_voidFar;
uniform vec2 u_void;
#ifdef TRANSPARENT
// Pictures multiply the colour per pixel, so the parts stay apart: rgb without the sun and alpha;
// rgb the sun adds and its highlight; the fog's own colour.
out vec4 v_ambient;
out vec4 v_sunlit;
out vec3 v_fog;
out vec2 v_uv;
flat out float v_flags;
#else
// rgb without the sun (fog included) and alpha; rgb the sun adds.
out vec4 v_ambient;
#ifdef SHADOWED
out vec3 v_sunlit;
#endif
#endif
#ifdef SHADOWED
// Shadow-map texture coordinates and depth, already biased.
out vec3 v_shadowPos;
#endif
void main() {
    mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
    vec4 world = m * vec4(LocalPosition(), 1.0);
    // Inverse transpose of a rotation times a scale: the matrix itself over the squared scales.
    vec3 s2 = vec3(dot(i_m0.xyz, i_m0.xyz), dot(i_m1.xyz, i_m1.xyz), dot(i_m2.xyz, i_m2.xyz));
    vec3 n = normalize(mat3(m) * (LocalNormal() / max(s2, vec3(1e-12))));
    vec3 toEye = normalize(u_cameraPos - world.xyz);
    // Flat cards are lit on the side that faces the camera.
    if (dot(n, toEye) < 0.0) n = -n;
    float flags = floor(i_round.w + 0.5);
    bool unlit = mod(floor(flags / 2.0), 2.0) >= 1.0;
    float ndl = dot(n, u_sunDir);
    vec3 light = vec3(1.0);
    vec3 sun = vec3(0.0);
    float spec = 0.0;
    if (!unlit) {
        vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
        // A soft rim from the sky keeps dark sides from going flat.
        float edge = 1.0 - max(dot(n, toEye), 0.0);
        light = ambient + edge * edge * edge * 0.12;
        sun = u_sunColor * max(ndl, 0.0);
        // Specular power 32 by squaring: pow() is costly in a software vertex pipeline.
        float h = max(dot(n, normalize(u_sunDir + toEye)), 0.0);
        h *= h;
        h *= h;
        h *= h;
        h *= h;
        spec = ndl > 0.0 ? h * h * 0.16 : 0.0;
    }
    // The void: below the board everything sinks into a dark indigo that blackens with distance.
    float below = clamp((u_void.x - world.y) / u_void.y, 0.0, 1.0);
    float dist = length(u_cameraPos - world.xyz);
    vec3 fogColour = mix(u_voidNear, u_voidFar, clamp((dist - 22.0) / 30.0, 0.0, 1.0));
    float fog = smoothstep(0.0, 1.0, below) * 0.94;
    float alpha = i_color.a;
    vec3 base = i_color.rgb * alpha;
    vec3 withoutSun = base * light * (1.0 - fog);
    vec3 fromSun = base * sun * (1.0 - fog);
    float highlight = alpha * spec * (1.0 - fog);
    vec3 fogged = fogColour * alpha * fog;
#ifdef TRANSPARENT
    v_ambient = vec4(withoutSun, alpha);
    v_sunlit = vec4(fromSun, highlight);
    v_fog = fogged;
    v_uv = a_uv;
    v_flags = flags;
#elif defined(SHADOWED)
    v_ambient = vec4(withoutSun + fogged, alpha);
    v_sunlit = fromSun + highlight;
#else
    v_ambient = vec4(withoutSun + fogged + fromSun + highlight, alpha);
#endif
#ifdef SHADOWED
    // Offset along the normal (more at grazing sun) keeps surfaces from shadowing themselves.
    v_shadowPos = (u_shadowFromWorld * vec4(world.xyz + n * (0.05 + 0.12 * (1.0 - max(ndl, 0.0))), 1.0)).xyz;
#endif
    gl_Position = u_viewProj * world;
}
)";

// A software rasteriser runs both sides of every branch on every pixel, so what a draw does not
// need is left out of its program. The opaque variants have no discard, so the rasteriser keeps
// its early depth test.
const char* const kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
#ifdef TRANSPARENT
in vec4 v_ambient;
in vec4 v_sunlit;
in vec3 v_fog;
in vec2 v_uv;
flat in float v_flags;
uniform sampler2D u_texture;
uniform int u_textured;
#else
in vec4 v_ambient;
#ifdef SHADOWED
in vec3 v_sunlit;
#endif
#endif
#ifdef SHADOWED
in vec3 v_shadowPos;
uniform sampler2DShadow u_shadowMap;
uniform float u_shadowStrength;
// One shadow-map texel in texture coordinates.
uniform vec2 u_shadowTexel;
#endif
out vec4 o_color;

void main() {
    float sun = 1.0;
#ifdef SHADOWED
    // Four hardware-filtered 2x2 compares half a texel around the point make a tent two texels
    // wide, wide enough that an edge at an angle to the texels reads as one ramp, not as steps.
    // The software rasteriser pays for every tap on every receiving pixel, so each pixel takes
    // the two on one diagonal and its neighbours the other two: every 2x2 block of pixels holds
    // the whole tent. The map's edge texels are kept empty, so beyond the map all is in sunlight.
    float across = fract((gl_FragCoord.x + gl_FragCoord.y) * 0.5) * 2.0 - 0.5;
    vec3 tap = vec3(u_shadowTexel * vec2(0.5, across), 0.0);
    float lit = textureLod(u_shadowMap, v_shadowPos + tap, 0.0) + textureLod(u_shadowMap, v_shadowPos - tap, 0.0);
    sun = 1.0 - u_shadowStrength * (1.0 - 0.5 * lit);
#endif
#ifdef TRANSPARENT
    // Only the blended pass has pictures and soft discs; the opaque one skips their maths.
    vec4 picture = u_textured == 1 ? texture(u_texture, v_uv) : vec4(1.0);
    float disc = v_flags >= 4.0 ? smoothstep(1.0, 0.35, length(v_uv * 2.0 - 1.0)) : 1.0;
    o_color = disc * vec4(picture.rgb * (v_ambient.rgb + v_sunlit.rgb * sun) +
                              picture.a * (v_sunlit.a * sun + v_fog),
                          v_ambient.a * picture.a);
    if (o_color.a < 0.003) discard;
#elif defined(SHADOWED)
    o_color = vec4(v_ambient.rgb + v_sunlit * sun, v_ambient.a);
#else
    o_color = v_ambient;
#endif
}
)";

const std::string kShadowVertex = std::string("#version 300 es\n") + kInstanceInputs + R"(
uniform mat4 u_lightViewProj;
void main() {
    mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
    gl_Position = u_lightViewProj * (m * vec4(LocalPosition(), 1.0));
}
)";

const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

const char* const kSkyVertex = R"(#version 300 es
uniform mat4 u_inverseViewProj;
out vec3 v_ray;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The view ray through this corner; linear across the screen, so it interpolates exactly.
    vec4 a = u_inverseViewProj * vec4(p, -1.0, 1.0);
    vec4 b = u_inverseViewProj * vec4(p, 1.0, 1.0);
    v_ray = b.xyz / b.w - a.xyz / a.w;
    // On the far plane: drawn after the opaque meshes, only where nothing covers it.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// How fast the void below the horizon darkens: fully far-coloured from this many units down per unit
// across.
constexpr float kVoidSlope = 2.5f;

const std::string kSkyFragment = "#version 300 es\n#define VOID_SLOPE " + std::to_string(kVoidSlope) + R"(
precision highp float;
in vec3 v_ray;
uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform vec3 u_voidNear;
uniform vec3 u_voidFar;
out vec4 o_color;
void main() {
    vec3 dir = normalize(v_ray);
    vec3 colour = dir.y >= 0.0 ? mix(u_skyHorizon, u_skyTop, pow(dir.y, 0.7))
                               : mix(u_voidNear, u_voidFar, clamp(-dir.y * VOID_SLOPE, 0.0, 1.0));
    o_color = vec4(colour, 1.0);
}
)";

struct Instance {
    glm::vec4 m0, m1, m2, m3;
    glm::vec4 color;
    glm::vec4 round;  // xyz rounding factors, w flags
};
static_assert(sizeof(Instance) == 96);

struct Keyed {
    float depth;
    int mesh;
    unsigned texture;
    Instance instance;
};

Instance MakeInstance(const glm::mat4& m, const glm::vec4& color, const glm::vec3& round, float flags) {
    return Instance{m[0], m[1], m[2], m[3], color, glm::vec4(round, flags)};
}

// The planes of a view-projection matrix, for sphere tests (inside when dot >= -radius).
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& vp) {
    const glm::mat4 t = glm::transpose(vp);
    std::array<glm::vec4, 6> p{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& plane : p)
        plane /= glm::length(glm::vec3(plane));
    return p;
}

// True when every view ray points further down than `y` (of a unit direction): the corners and edge
// midpoints of the screen bound it, since the rays' slope changes monotonically along an edge.
bool AllBelow(const glm::mat4& inverseViewProj, float y) {
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            const glm::vec4 a = inverseViewProj * glm::vec4(float(i), float(j), -1.0f, 1.0f);
            const glm::vec4 b = inverseViewProj * glm::vec4(float(i), float(j), 1.0f, 1.0f);
            if (glm::normalize(glm::vec3(b) / b.w - glm::vec3(a) / a.w).y > y) return false;
        }
    return true;
}

// A mesh's box [-0.5, 0.5]^3 in the light's view space, where the sunlight runs along -z: the
// centre, the three half axes, and the half size of the box around it across the light.
struct LightBox {
    glm::vec3 centre;
    glm::vec3 axes[3];
    glm::vec2 reach;
};

LightBox InLightView(const glm::mat4& toLight) {
    LightBox b{glm::vec3(toLight[3]), {}, glm::vec2(0.0f)};
    for (int i = 0; i < 3; ++i) {
        b.axes[i] = 0.5f * glm::vec3(toLight[i]);
        b.reach += glm::abs(glm::vec2(b.axes[i]));
    }
    return b;
}

// Whether the caster box can shade any part of the receiver box: whether it meets the receiver
// swept towards the sun (+z here). Both are convex, so they are apart exactly when some axis
// separates them; the boxes' face normals and the across-the-light normals of their edges are
// tried, which is exact for the cases that matter (a long wall beside the tiles, a body under
// them) and errs towards shading otherwise.
bool CanShade(const LightBox& caster, const LightBox& receiver) {
    const glm::vec3 gap = caster.centre - receiver.centre;
    if (std::abs(gap.x) > caster.reach.x + receiver.reach.x ||
        std::abs(gap.y) > caster.reach.y + receiver.reach.y)
        return false;
    const auto spread = [&](const glm::vec3& n) {
        float s = 0.0f;
        for (int i = 0; i < 3; ++i)
            s += std::abs(glm::dot(caster.axes[i], n)) + std::abs(glm::dot(receiver.axes[i], n));
        return s;
    };
    // On an axis with no part along the light, the swept receiver spans what the box does; on one
    // pointing away from the sun (n.z < 0) it reaches without end towards minus, so only a caster
    // wholly on the plus side is apart from it.
    const auto separates = [&](glm::vec3 n) {
        if (glm::dot(n, n) < 1e-12f) return false;
        if (std::abs(n.z) < 1e-6f * glm::length(n)) return std::abs(glm::dot(gap, n)) > spread(n);
        if (n.z > 0.0f) n = -n;
        return glm::dot(gap, n) > spread(n);
    };
    if (separates({0.0f, 0.0f, -1.0f})) return false;
    for (const LightBox* box : {&caster, &receiver})
        for (const glm::vec3& a : box->axes)
            if (separates(a) || separates({-a.y, a.x, 0.0f})) return false;
    return true;
}

bool SphereVisible(const std::array<glm::vec4, 6>& planes, const glm::vec3& c, float r) {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
}

}  // namespace

struct WorldRenderer::Impl {
    explicit Impl(TextureCache& t) : textures(t) {}

    TextureCache& textures;
    MeshLibrary meshes;
    ShaderProgram shadow, sky;
    bool ok = false;

    struct LitUniforms {
        int viewProj, texture, textured, shadowMap, shadowFromWorld, shadowStrength, sunDir, sunColor,
            skyAmbient, groundAmbient, cameraPos, voidNear, voidFar, voidRange, shadowTexel;
    };
    // The variants of the lit shader: opaque and blended, each without and with shadows.
    struct LitPass {
        ShaderProgram program;
        LitUniforms u{};
        bool Build(const char* name, const char* defines) {
            const std::string head = std::string("#version 300 es\n") + defines;
            const std::string vertex = head + kInstanceInputs + kLitVertex;
            const std::string fragment = head + kLitFragment;
            if (!program.Build(name, vertex.c_str(), fragment.c_str())) return false;
            ShaderProgram& p = program;
            u = {p.Uniform("u_viewProj"),        p.Uniform("u_texture"),
                 p.Uniform("u_textured"),        p.Uniform("u_shadowMap"),
                 p.Uniform("u_shadowFromWorld"), p.Uniform("u_shadowStrength"),
                 p.Uniform("u_sunDir"),          p.Uniform("u_sunColor"),
                 p.Uniform("u_skyAmbient"),      p.Uniform("u_groundAmbient"),
                 p.Uniform("u_cameraPos"),       p.Uniform("u_voidNear"),
                 p.Uniform("u_voidFar"),         p.Uniform("u_void"),
                 p.Uniform("u_shadowTexel")};
            return true;
        }
    };
    std::array<LitPass, 4> lit;
    LitPass& Lit(bool blended, bool shadowed) { return lit[(blended ? 2 : 0) + (shadowed ? 1 : 0)]; }
    // Set per frame: whether the shadow map is drawn, so receivers get the shadowed variants.
    bool shadowsOn = false;
    int shadowLightViewProj = -1;
    struct SkyUniforms {
        int inverseViewProj, skyTop, skyHorizon, voidNear, voidFar;
    } s{};

    unsigned instanceBuffer = 0;
    std::size_t instanceCapacity = 0;
    unsigned skyVao = 0;
    unsigned shadowTexture = 0, shadowFramebuffer = 0;
    int shadowSize = 0;

    // Reused every frame so drawing allocates nothing once warm.
    std::array<std::vector<Keyed>, kListCount> opaque;
    std::array<std::vector<Instance>, MeshLibrary::kKindCount> casters;
    std::vector<Keyed> transparent;
    // Shadow receivers wait until every caster is known: only those a caster's box reaches in the
    // light's view pay for the shadowed shader.
    struct Receiver {
        Keyed item;
        LightBox box;
        bool blended;
    };
    std::vector<Receiver> receivers;
    std::vector<LightBox> casterBoxes;
    glm::mat4 lightView{1.0f};
    // Pixels per world unit at unit distance in front of the camera, for on-screen sizes.
    float focalPixels = 1.0f;
    // Shadow-map texels per world unit.
    float shadowTexelsPerUnit = 1.0f;
    std::vector<Instance> upload;
    std::vector<GameObject*> stack;

    void EnsureShadowMap(int size);
    void Collect(Scene& scene, const glm::vec3& eye, const glm::vec3& viewDir, const glm::mat3& cameraBasis,
                 const std::array<glm::vec4, 6>& frustum, const glm::vec3& focus, float shadowRadius,
                 Stats& stats);
    void AddMesh(MeshRenderer& r, const glm::vec3& eye, const glm::vec3& viewDir,
                 const std::array<glm::vec4, 6>& frustum, const glm::vec3& focus, float shadowRadius,
                 Stats& stats);
    void AddParticles(ParticleSystem& ps, const MeshRenderer* material, const glm::vec3& eye,
                      const glm::vec3& viewDir, const glm::mat3& cameraBasis);
    void BindInstances(const MeshLibrary::GpuMesh& mesh, std::size_t first);
    void PlaceReceivers(Stats& stats);
};

void WorldRenderer::Impl::EnsureShadowMap(int size) {
    if (size == shadowSize) return;
    if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    shadowFramebuffer = shadowTexture = 0;
    shadowSize = size;
    if (size <= 0) return;
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

void WorldRenderer::Impl::AddMesh(MeshRenderer& r, const glm::vec3& eye, const glm::vec3& viewDir,
                                  const std::array<glm::vec4, 6>& frustum, const glm::vec3& focus,
                                  float shadowRadius, Stats& stats) {
    const glm::mat4 model =
        glm::scale(glm::translate(r.transform().localToWorldMatrix(), r.meshOffset), r.meshScale);
    const glm::vec3 centre(model[3]);
    const float radius = 0.5f * std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                                          glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                                          glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
    const int kind = static_cast<int>(r.mesh);
    const float depth = glm::dot(centre - eye, viewDir);
    const float pixels = radius * focalPixels / std::max(depth, 0.1f);
    // A rounded cube curves only along its narrow bevels, so it needs the finer bevel only when it
    // is much bigger on screen than a curved mesh would.
    const float lowPixels = r.mesh == MeshKind::RoundedCube ? kRoundedCubeLowPixels : kLowPixels;
    const Detail detail = pixels < kTinyPixels ? Detail::Tiny
                          : pixels < lowPixels ? Detail::Low
                                               : Detail::Full;
    const Material& material = r.materials.empty() ? Material{} : r.materials.front();
    const glm::vec3 round = MeshLibrary::RoundFactors(r.mesh, r.meshScale);
    const Instance instance = MakeInstance(model, material.color, round, 0.0f);
    if (shadowsOn && r.castShadows && 2.0f * radius * shadowTexelsPerUnit >= kShadowCasterTexels &&
        glm::distance(centre, focus) < shadowRadius + radius) {
        casters[kind].push_back(instance);
        casterBoxes.push_back(InLightView(lightView * model));
    }
    if (!SphereVisible(frustum, centre, radius)) {
        ++stats.culled;
        return;
    }
    const bool blended = material.mainTexture || material.color.a < 0.999f;
    const unsigned texture = blended && material.mainTexture ? textures.Get(*material.mainTexture) : 0u;
    const int drawn = ListIndex(kind, detail, false);
    if (shadowsOn && r.receiveShadows && pixels >= kShadowReceiverPixels) {
        receivers.push_back({{depth, drawn, texture, instance}, InLightView(lightView * model), blended});
    } else if (blended) {
        transparent.push_back({depth, drawn, texture, instance});
    } else {
        opaque[drawn].push_back({depth, drawn, 0u, instance});
    }
}

void WorldRenderer::Impl::PlaceReceivers(Stats& stats) {
    for (Receiver& r : receivers) {
        bool shadowed = false;
        for (const LightBox& caster : casterBoxes) {
            if (CanShade(caster, r.box)) {
                shadowed = true;
                break;
            }
        }
        stats.shadowedInstances += shadowed ? 1 : 0;
        // Waiting receivers sit in the unshadowed lists; the shadowed ones follow them.
        if (shadowed) r.item.mesh += kPerShadowing;
        if (r.blended)
            transparent.push_back(r.item);
        else
            opaque[r.item.mesh].push_back(r.item);
    }
}

void WorldRenderer::Impl::AddParticles(ParticleSystem& ps, const MeshRenderer* material, const glm::vec3& eye,
                                       const glm::vec3& viewDir, const glm::mat3& cameraBasis) {
    if (ps.particles().empty()) return;
    TextureRef picture = ps.texture;
    glm::vec4 tint(1.0f);
    if (material && !material->materials.empty()) {
        if (!picture) picture = material->materials.front().mainTexture;
        tint = material->materials.front().color;
    }
    const unsigned texture = picture ? textures.Get(*picture) : 0u;
    const bool cubes = ps.shape == ParticleSystem::Shape::Cube;
    int index = 0;
    for (const ParticleSystem::Particle& p : ps.particles()) {
        ++index;
        glm::vec4 color = p.color * (picture ? tint : glm::vec4(1.0f));
        if (ps.fadeOut) color.a *= std::clamp(3.0f * (p.lifetime - p.age) / p.lifetime, 0.0f, 1.0f);
        if (color.a <= 0.003f) continue;
        glm::mat4 m(1.0f);
        float flags;
        int kind;
        if (cubes) {
            // Each cube tumbles at its own rate.
            const float spin = p.age * (4.0f + float(index % 5)) + float(index);
            const glm::vec3 axis =
                glm::normalize(glm::vec3(float(index % 3) + 0.5f, 1.0f, float(index % 7) - 3.0f));
            m = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), p.position), spin, axis),
                           glm::vec3(p.size));
            flags = 0.0f;
            kind = static_cast<int>(MeshKind::Cube);
        } else {
            m[0] = glm::vec4(cameraBasis[0] * p.size, 0.0f);
            m[1] = glm::vec4(cameraBasis[1] * p.size, 0.0f);
            m[2] = glm::vec4(cameraBasis[2] * p.size, 0.0f);
            m[3] = glm::vec4(p.position, 1.0f);
            flags = kUnlit + (picture ? 0.0f : kSoftDisc);
            kind = static_cast<int>(MeshKind::Quad);
        }
        transparent.push_back({glm::dot(p.position - eye, viewDir), kind, cubes ? 0u : texture,
                               MakeInstance(m, color, glm::vec3(0.0f), flags)});
    }
}

void WorldRenderer::Impl::Collect(Scene& scene, const glm::vec3& eye, const glm::vec3& viewDir,
                                  const glm::mat3& cameraBasis, const std::array<glm::vec4, 6>& frustum,
                                  const glm::vec3& focus, float shadowRadius, Stats& stats) {
    stack.clear();
    for (auto it = scene.roots().rbegin(); it != scene.roots().rend(); ++it)
        stack.push_back(&(*it)->gameObject());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeSelf()) continue;
        MeshRenderer* mesh = nullptr;
        ParticleSystem* particles = nullptr;
        for (const auto& c : o->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (!mesh)
                if (auto* m = dynamic_cast<MeshRenderer*>(c.get())) {
                    mesh = m;
                    continue;
                }
            if (!particles) particles = dynamic_cast<ParticleSystem*>(c.get());
        }
        if (particles)
            AddParticles(*particles, mesh, eye, viewDir, cameraBasis);
        else if (mesh)
            for (const auto& c : o->components())
                if (auto* m = dynamic_cast<MeshRenderer*>(c.get()); m && m->isActiveAndEnabled())
                    AddMesh(*m, eye, viewDir, frustum, focus, shadowRadius, stats);
        const auto& children = o->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
}

void WorldRenderer::Impl::BindInstances(const MeshLibrary::GpuMesh& mesh, std::size_t first) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    for (int i = 0; i < 6; ++i)
        glVertexAttribPointer(static_cast<GLuint>(kInstanceAttribute + i), 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(first * sizeof(Instance) + std::size_t(i) * 16));
}

WorldRenderer::WorldRenderer(TextureCache& textures) : impl_(std::make_unique<Impl>(textures)) {
    Impl& d = *impl_;
    d.ok = d.Lit(false, false).Build("world lit", "") &&
           d.Lit(false, true).Build("world lit shadowed", "#define SHADOWED\n") &&
           d.Lit(true, false).Build("world lit blended", "#define TRANSPARENT\n") &&
           d.Lit(true, true).Build("world lit blended shadowed", "#define TRANSPARENT\n#define SHADOWED\n") &&
           d.shadow.Build("world shadow", kShadowVertex.c_str(), kShadowFragment) &&
           d.sky.Build("world sky", kSkyVertex, kSkyFragment.c_str());
    if (d.ok) {
        d.shadowLightViewProj = d.shadow.Uniform("u_lightViewProj");
        d.s = {d.sky.Uniform("u_inverseViewProj"), d.sky.Uniform("u_skyTop"), d.sky.Uniform("u_skyHorizon"),
               d.sky.Uniform("u_voidNear"), d.sky.Uniform("u_voidFar")};
    }
    glGenBuffers(1, &d.instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, d.instanceBuffer);
    // Every mesh of every detail reads the instance attributes once per instance.
    for (int k = 0; k < kPerShadowing; ++k) {
        glBindVertexArray(MeshOf(d.meshes, k).vao);
        for (int i = 0; i < 6; ++i) {
            glEnableVertexAttribArray(static_cast<GLuint>(kInstanceAttribute + i));
            glVertexAttribDivisor(static_cast<GLuint>(kInstanceAttribute + i), 1);
        }
    }
    glBindVertexArray(0);
    glGenVertexArrays(1, &d.skyVao);
}

WorldRenderer::~WorldRenderer() {
    Impl& d = *impl_;
    d.EnsureShadowMap(0);
    glDeleteBuffers(1, &d.instanceBuffer);
    glDeleteVertexArrays(1, &d.skyVao);
}

bool WorldRenderer::valid() const {
    return impl_->ok;
}

void WorldRenderer::Draw(Scene& scene, glm::ivec2 size, const Camera* from) {
    DrawView(scene, Viewport::Whole(size), false, from, nullptr);
}

void WorldRenderer::Draw(Scene& scene, const Viewport& area, const Camera* from) {
    DrawView(scene, area, true, from, nullptr);
}

void WorldRenderer::Draw(Scene& scene, glm::ivec2 size, const Camera* from, const Picture& picture) {
    DrawView(scene, Viewport::Whole(size), false, from, &picture);
}

void WorldRenderer::DrawView(Scene& scene, const Viewport& area, bool clip, const Camera* from,
                             const Picture* picture) {
    const glm::ivec2 size = area.size;
    Impl& d = *impl_;
    stats_ = {};
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const int width = std::max(size.x, 1), height = std::max(size.y, 1);

    const Camera* camera = from ? from : Camera::main();
    if (camera && &camera->scene() != &scene) camera = nullptr;
    glm::vec3 eye(0.0f, 1.0f, -10.0f);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    float fov = 60.0f, nearPlane = 0.3f, farPlane = 1000.0f;
    if (camera) {
        eye = camera->transform().position();
        rotation = glm::normalize(camera->transform().rotation());
        fov = std::clamp(camera->fieldOfView, 1.0f, 179.0f);
        nearPlane = std::max(camera->nearClipPlane, 1e-3f);
        farPlane = std::max(camera->farClipPlane, nearPlane * 2.0f);
    }
    const glm::mat3 basis = glm::mat3_cast(rotation);  // columns: right (+x), up (+y), forward (+z)
    // GL looks down -z with +x to the right: mirror the engine's forward into -z.
    const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) *
                           glm::mat4(glm::transpose(basis)) * glm::translate(glm::mat4(1.0f), -eye);
    // A picture, drawn top row first, is the screen's view upside down.
    const bool flipped = picture != nullptr;
    const glm::mat4 projection =
        glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, flipped ? -1.0f : 1.0f, 1.0f)) *
        glm::perspective(glm::radians(fov), float(width) / float(height), nearPlane, farPlane);
    const glm::mat4 viewProj = projection * view;
    const glm::vec3 forward = basis[2];

    // The shadow map covers a ball around where the view meets the ground.
    glm::vec3 focus = eye + forward * 20.0f;
    if (forward.y < -0.05f) {
        const float t = (settings_.focusHeight - eye.y) / forward.y;
        if (t > 0.0f) focus = eye + forward * std::min(t, 200.0f);
    }
    const glm::vec3 sun = glm::normalize(settings_.sunDirection);
    const float radius = std::max(settings_.shadowRadius, 1.0f);
    const glm::vec3 lightUp = std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(focus - sun * 60.0f, focus, lightUp);
    const bool shadows = d.ok && settings_.shadowMapSize > 0;
    if (shadows) {
        // Snap the focus to whole texels so shadow edges do not crawl as the camera follows.
        const float texel = 2.0f * radius / float(settings_.shadowMapSize);
        glm::vec4 origin = lightView * glm::vec4(0, 0, 0, 1);
        const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
        lightView = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * lightView;
    }
    const glm::mat4 lightViewProj =
        glm::ortho(-radius, radius, -radius, radius, 1.0f, 120.0f + radius) * lightView;
    // From the world to the shadow map's texture coordinates and depth, with the depth bias that
    // keeps lit surfaces from shadowing themselves.
    constexpr float kShadowDepthBias = 0.0008f;
    const glm::mat4 shadowFromWorld =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 0.5f, 0.5f - kShadowDepthBias)) *
        glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)) * lightViewProj;

    for (auto& v : d.opaque)
        v.clear();
    for (auto& v : d.casters)
        v.clear();
    d.transparent.clear();
    d.receivers.clear();
    d.casterBoxes.clear();
    d.upload.clear();
    d.shadowsOn = shadows;
    d.lightView = lightView;
    d.focalPixels = 0.5f * float(height) / std::tan(glm::radians(fov) * 0.5f);
    d.shadowTexelsPerUnit = float(std::max(settings_.shadowMapSize, 1)) / (2.0f * radius);
    if (d.ok) {
        d.Collect(scene, eye, forward, basis, FrustumPlanes(viewProj), focus, radius * 1.5f, stats_);
        d.PlaceReceivers(stats_);
    }

    // One upload for the frame: casters, then opaque (front to back by kind), then transparent.
    std::array<std::size_t, MeshLibrary::kKindCount> casterFirst{};
    for (int k = 0; k < MeshLibrary::kKindCount; ++k) {
        casterFirst[k] = d.upload.size();
        d.upload.insert(d.upload.end(), d.casters[k].begin(), d.casters[k].end());
    }
    std::array<std::size_t, kListCount> opaqueFirst{};
    for (std::size_t k = 0; k < d.opaque.size(); ++k) {
        auto& list = d.opaque[k];
        std::sort(list.begin(), list.end(), [](const Keyed& a, const Keyed& b) { return a.depth < b.depth; });
        opaqueFirst[k] = d.upload.size();
        for (const Keyed& item : list)
            d.upload.push_back(item.instance);
    }
    std::stable_sort(d.transparent.begin(), d.transparent.end(),
                     [](const Keyed& a, const Keyed& b) { return a.depth > b.depth; });
    const std::size_t transparentFirst = d.upload.size();
    for (const Keyed& item : d.transparent)
        d.upload.push_back(item.instance);

    if (!d.upload.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, d.instanceBuffer);
        const std::size_t bytes = d.upload.size() * sizeof(Instance);
        if (d.upload.size() > d.instanceCapacity) {
            d.instanceCapacity = std::max<std::size_t>(d.upload.size() * 2, 1024);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.instanceCapacity * sizeof(Instance)),
                         nullptr, GL_STREAM_DRAW);
        } else {
            // Orphan the old storage so the driver need not wait for last frame's draws.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.instanceCapacity * sizeof(Instance)),
                         nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), d.upload.data());
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);

    // Shadow pass.
    d.EnsureShadowMap(shadows ? settings_.shadowMapSize : 0);
    if (shadows) {
        glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFramebuffer);
        glViewport(0, 0, d.shadowSize, d.shadowSize);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        // The edge texels stay clear: lookups beyond the map clamp to them and find sunlight.
        glEnable(GL_SCISSOR_TEST);
        glScissor(1, 1, d.shadowSize - 2, d.shadowSize - 2);
        glDisable(GL_BLEND);
        // Closed meshes draw only the faces towards the sun: the nearest depth is the same, and the
        // rasteriser sets up half the triangles. Flat cards draw both sides.
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        d.shadow.Use();
        glUniformMatrix4fv(d.shadowLightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
        for (int k = 0; k < MeshLibrary::kKindCount; ++k) {
            const auto count = static_cast<GLsizei>(d.casters[k].size());
            if (!count) continue;
            const bool flat = k == static_cast<int>(MeshKind::Quad) || k == static_cast<int>(MeshKind::Plane);
            if (flat)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            // Shadows are soft: the coarsest meshes cast them.
            const auto& mesh = d.meshes.Get(static_cast<MeshKind>(k), Detail::Tiny);
            d.BindInstances(mesh, casterFirst[k]);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, count);
            ++stats_.shadowDrawCalls;
            stats_.shadowInstances += count;
        }
    }

    glDisable(GL_SCISSOR_TEST);

    // Main pass.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(area.origin.x, area.origin.y, width, height);
    glDepthMask(GL_TRUE);
    // Looking down into the void everywhere, the background is the far void's flat colour: the
    // clear paints it and the full-screen background pass is skipped.
    const glm::mat4 inverseViewProj = glm::inverse(viewProj);
    // A picture's own background is flat too.
    const bool intoVoid = AllBelow(inverseViewProj, -1.0f / kVoidSlope - 0.02f);
    const bool flatBackground = picture || intoVoid;
    const glm::vec4 clear =
        picture ? picture->background : glm::vec4(intoVoid ? settings_.voidFar : settings_.skyHorizon, 1.0f);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    // Stencil too: the rasteriser clears a whole depth-stencil buffer without reading it back.
    glStencilMask(0xFF);
    // In an area of a larger framebuffer the clear keeps to the area.
    if (clip) {
        glScissor(area.origin.x, area.origin.y, width, height);
        glEnable(GL_SCISSOR_TEST);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    if (!d.ok) {
        glBindVertexArray(0);
        return;
    }

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors z, so outward faces wind clockwise on screen; a flipped picture mirrors
    // them back.
    glFrontFace(flipped ? GL_CCW : GL_CW);
    const glm::vec3 toSun = -sun;
    // Each variant gets the frame's uniforms the first time it is used.
    std::array<bool, 4> litReady{};
    Impl::LitPass* litInUse = nullptr;
    const auto useLit = [&](bool blended, bool shadowed) -> Impl::LitPass& {
        const int index = (blended ? 2 : 0) + (shadowed ? 1 : 0);
        Impl::LitPass& pass = d.lit[index];
        if (&pass == litInUse) return pass;
        litInUse = &pass;
        pass.program.Use();
        if (litReady[index]) return pass;
        litReady[index] = true;
        const Impl::LitUniforms& u = pass.u;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(u.shadowFromWorld, 1, GL_FALSE, glm::value_ptr(shadowFromWorld));
        glUniform1i(u.texture, 0);
        glUniform1i(u.shadowMap, 1);
        glUniform1f(u.shadowStrength, std::clamp(settings_.shadowStrength, 0.0f, 1.0f));
        glUniform2f(u.shadowTexel, 1.0f / float(std::max(d.shadowSize, 1)),
                    1.0f / float(std::max(d.shadowSize, 1)));
        glUniform3fv(u.sunDir, 1, glm::value_ptr(toSun));
        glUniform3fv(u.sunColor, 1, glm::value_ptr(settings_.sunColor));
        glUniform3fv(u.skyAmbient, 1, glm::value_ptr(settings_.skyAmbient));
        glUniform3fv(u.groundAmbient, 1, glm::value_ptr(settings_.groundAmbient));
        glUniform3fv(u.cameraPos, 1, glm::value_ptr(eye));
        glUniform3fv(u.voidNear, 1, glm::value_ptr(settings_.voidNear));
        glUniform3fv(u.voidFar, 1, glm::value_ptr(settings_.voidFar));
        glUniform2f(u.voidRange, settings_.voidTop, std::max(settings_.voidDepth, 0.01f));
        glUniform1i(u.textured, 0);
        return pass;
    };
    // Only the shadowed variants sample unit 1; the others leave it empty so the rasteriser's
    // shader for them carries no texture lookup at all.
    const auto bindShadowMap = [&](bool shadowed) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowed ? d.shadowTexture : 0);
        glActiveTexture(GL_TEXTURE0);
    };

    // Tiles and figures first: they cover most of the screen, so the huge far floor and the sky
    // behind them fail the early depth test instead of being shaded.
    constexpr MeshKind kOpaqueOrder[] = {MeshKind::RoundedCube, MeshKind::Capsule, MeshKind::Sphere,
                                         MeshKind::Cylinder,    MeshKind::Cone,    MeshKind::Plane,
                                         MeshKind::Quad,        MeshKind::Cube};
    // Draws that do not read the shadow map go first, so the map is needed as late as possible.
    for (const bool shadowed : {false, true}) {
        bool bound = false;
        for (const Detail detail : {Detail::Full, Detail::Low, Detail::Tiny})
            for (const MeshKind kind : kOpaqueOrder) {
                const int k = ListIndex(static_cast<int>(kind), detail, shadowed);
                const auto count = static_cast<GLsizei>(d.opaque[k].size());
                if (!count) continue;
                if (!bound) {
                    useLit(false, shadowed);
                    bindShadowMap(shadowed);
                    bound = true;
                }
                const bool flat = kind == MeshKind::Quad || kind == MeshKind::Plane;
                if (flat) glDisable(GL_CULL_FACE);
                const auto& mesh = MeshOf(d.meshes, k);
                d.BindInstances(mesh, opaqueFirst[k]);
                glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, count);
                if (flat) glEnable(GL_CULL_FACE);
                ++stats_.drawCalls;
                stats_.opaqueInstances += count;
            }
    }

    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (!flatBackground) {
        d.sky.Use();
        litInUse = nullptr;
        glUniformMatrix4fv(d.s.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inverseViewProj));
        glUniform3fv(d.s.skyTop, 1, glm::value_ptr(settings_.skyTop));
        glUniform3fv(d.s.skyHorizon, 1, glm::value_ptr(settings_.skyHorizon));
        glUniform3fv(d.s.voidNear, 1, glm::value_ptr(settings_.voidNear));
        glUniform3fv(d.s.voidFar, 1, glm::value_ptr(settings_.voidFar));
        glBindVertexArray(d.skyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
    }

    // Transparent things, back to front; neighbours sharing mesh, picture and shadowing go in one
    // call.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    int boundShadowed = -1;
    for (std::size_t i = 0; i < d.transparent.size();) {
        std::size_t end = i + 1;
        while (end < d.transparent.size() && d.transparent[end].mesh == d.transparent[i].mesh &&
               d.transparent[end].texture == d.transparent[i].texture)
            ++end;
        const int list = d.transparent[i].mesh;
        const MeshKind kind = ListKind(list);
        const bool shadowed = ListShadowed(list);
        const unsigned texture = d.transparent[i].texture;
        Impl::LitPass& pass = useLit(true, shadowed);
        if (int(shadowed) != boundShadowed) {
            bindShadowMap(shadowed);
            boundShadowed = int(shadowed);
        }
        glUniform1i(pass.u.textured, texture ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, texture);
        const bool flat = kind == MeshKind::Quad || kind == MeshKind::Plane;
        if (flat) glDisable(GL_CULL_FACE);
        const auto& mesh = MeshOf(d.meshes, list);
        d.BindInstances(mesh, transparentFirst + i);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(end - i));
        if (flat) glEnable(GL_CULL_FACE);
        ++stats_.drawCalls;
        stats_.transparentInstances += int(end - i);
        i = end;
    }

    // Leave the state the UI expects to start from.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
}

}  // namespace tf
