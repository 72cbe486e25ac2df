/*
 * Draws a scene's 3D world with OpenGL ES 3. A front end turns the scene, camera and lighting into
 * a plan, a list of instanced batches, and the passes here carry that plan out. DrawView runs them
 * in a fixed order: shadow map, clear, opaque meshes, sky, blended meshes, then GL state handed
 * back. The batches of a frame point into one instance buffer, uploaded before the first pass.
 * Programs, the shadow map and a copy of what that map holds outlive the frame, so a still scene
 * skips its shadow pass. Construction, drawing and destruction need a current GL context.
 */
#include "engine/render/gl/WorldRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/render/gl/MeshLibrary.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/gl/TextureCache.h"

namespace tf {

namespace {

// First of six consecutive vec4 locations, 3 to 8. It must agree with the layout numbers in
// kInstanceInputs; 0 to 2 belong to the mesh's own vertices.
constexpr int kInstanceAttribute = 3;
// Six vec4 attributes of 16 bytes make 96. BindInstances steps through the struct by that
// arithmetic, so a field added here needs a matching attribute in the shaders.
static_assert(sizeof(FrameInstance) == 96);

// ToDetail converts by number, so both enums have to keep their values in the same order.
static_assert(static_cast<int>(MeshLibrary::Detail::Tiny) == static_cast<int>(MeshDetail::Tiny));
// The constructor counts through the kinds and casts each number to MeshKind. A kind added after
// Cone stops the build here until kKindCount covers it.
static_assert(MeshLibrary::kKindCount == static_cast<int>(MeshKind::Cone) + 1);

// A plain cast by value, valid as long as the enums line up as asserted above.
MeshLibrary::Detail ToDetail(MeshDetail detail) {
    return static_cast<MeshLibrary::Detail>(static_cast<int>(detail));
}
// These kinds are a single sheet with no inside, so culling a face would make them vanish from one
// side.
bool IsFlat(MeshKind kind) {
    return kind == MeshKind::Quad || kind == MeshKind::Plane;
}
// `first` is left out on purpose: the same casters may sit elsewhere in this frame's instance
// buffer, which changes nothing in the shadow map. The instances themselves are compared
// separately.
bool SameBatch(const DrawBatch& a, const DrawBatch& b) {
    return a.kind == b.kind && a.detail == b.detail && a.count == b.count;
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
// Compiled eight times, opaque or blended, receiving no shadows, or shadows with one or two taps
// or one shared by each 2x2 block (see kLitFragment).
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
    float specular = 0.0;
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
        specular = ndl > 0.0 ? h * h * 0.16 : 0.0;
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
    float highlight = alpha * specular * (1.0 - fog);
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
    // The software rasteriser pays for every compare on every receiving pixel, so each pixel takes
    // the two on one diagonal and its neighbours the other two: every 2x2 block of pixels holds
    // the whole tent. Where a texel is no bigger than a pixel, one compare's ramp is already finer
    // than the pixels and the second is left out. Where a texel is several pixels, each pixel of
    // a block takes one of the four and the block adds up what its pixels found, through the
    // differences the rasteriser keeps between neighbours (dFdx along a row, dFdy down a column):
    // all four show the whole tent, the same, and the block is a small step of its ramp. The
    // map's edge texels are kept empty, so beyond the map all is in sunlight.
#if defined(ONE_TAP)
    float lit = 2.0 * textureLod(u_shadowMap, v_shadowPos, 0.0);
#elif defined(SHARED_TAP)
    // Towards the pixel's neighbours in its block, +1 or -1 along each axis.
    vec2 parity = mod(floor(gl_FragCoord.xy), 2.0);
    vec2 towards = vec2(dFdx(parity.x), dFdy(parity.y)) * (1.0 - 2.0 * parity);
    float own = textureLod(u_shadowMap, v_shadowPos + vec3(u_shadowTexel * 0.5 * towards, 0.0), 0.0);
    float alongRow = dFdx(own);
    // Twice the block's mean: this pixel, the one along its row, the one down its column and the
    // one across.
    float lit = 2.0 * own + towards.x * alongRow + towards.y * dFdy(own) +
                0.5 * towards.x * towards.y * dFdy(alongRow);
#else
    float across = fract((gl_FragCoord.x + gl_FragCoord.y) * 0.5) * 2.0 - 0.5;
    vec3 tap = vec3(u_shadowTexel * vec2(0.5, across), 0.0);
    float lit = textureLod(u_shadowMap, v_shadowPos + tap, 0.0) + textureLod(u_shadowMap, v_shadowPos - tap, 0.0);
#endif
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

// Shares kInstanceInputs with the lit shader, so rounding moves the vertices the same way in both
// and a shadow keeps the outline of the mesh that casts it.
const std::string kShadowVertex = std::string("#version 300 es\n") + kInstanceInputs + R"(
uniform mat4 u_lightViewProj;
void main() {
    mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
    gl_Position = u_lightViewProj * (m * vec4(LocalPosition(), 1.0));
}
)";

// Writes nothing, since the shadow framebuffer has depth alone and depth is written without the
// shader's help. OpenGL ES still needs a fragment shader for the program to link.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// One triangle covers the screen with no vertex buffer: ids 0, 1 and 2 give the corners (-1,-1),
// (3,-1) and (-1,3), and what sticks out past 1 is clipped away.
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

// kVoidSlope is written into the source as a constant. It has to be a floating-point value, which
// std::to_string prints with a decimal point: GLSL ES does not turn an int into a float by itself.
// Below the horizon the colour reaches u_voidFar once -dir.y is 1 / VOID_SLOPE, and stays there.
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

}  // namespace

// Holds the GL objects, which live as long as the renderer, next to the state of the draw in
// progress, which DrawView sets anew each time.
struct WorldRenderer::Impl {
    explicit Impl(TextureCache& t) : textures(t) {}

    // Borrowed, not owned: the cache has to outlive the renderer.
    TextureCache& textures;
    MeshLibrary meshes;
    WorldFrontEnd frontEnd;
    ShaderProgram shadow, sky;
    // Two flags, because "tried" and "worked" differ: after a failed build programsBuilt is true
    // and ok false, and the build is not tried again on every frame.
    bool programsBuilt = false;
    bool ok = false;
    bool BuildPrograms();

    // Filled by position in LitPass::Build, so the order here and the order of the lookups there
    // must change together.
    struct LitUniforms {
        int viewProj, texture, textured, shadowMap, shadowFromWorld, shadowStrength, sunDir, sunColor,
            skyAmbient, groundAmbient, cameraPos, voidNear, voidFar, voidRange, shadowTexel;
    };
    // The variants of the lit shader: opaque and blended, each without shadows, with one shadow tap,
    // with two and with one shared by each 2x2 block.
    enum Shadowing { kUnshadowed, kOneTap, kTwoTaps, kSharedTap, kShadowings };
    // Two blend modes times four kinds of shadowing, eight programs in all. kShadowings has to
    // stay last in the enum to serve as the count.
    static constexpr int kLitVariants = 2 * kShadowings;
    // Two leaves the switch by break and shares the final return, so a value outside the enum also
    // ends up with two taps.
    static Shadowing ShadowingOf(tf::ShadowTaps taps) {
        switch (taps) {
            case tf::ShadowTaps::One:
                return kOneTap;
            case tf::ShadowTaps::SharedByBlock:
                return kSharedTap;
            case tf::ShadowTaps::Two:
                break;
        }
        return kTwoTaps;
    }
    // One compiled variant with its own uniform locations. GL assigns locations per program, so
    // those of one variant mean nothing in another.
    struct LitPass {
        ShaderProgram program;
        LitUniforms u{};
        bool Build(const char* name, const char* defines);
        void SetFrame(const FramePlan& plan, const WorldLighting& lighting, int shadowSize) const;
    };
    std::array<LitPass, kLitVariants> lit;
    // Opaque variants take 0 to 3 and blended ones 4 to 7: blended with two taps is 4 + 2 = 6.
    static int LitIndex(bool blended, Shadowing shadowing) { return (blended ? kShadowings : 0) + shadowing; }
    LitPass& Lit(bool blended, Shadowing shadowing) { return lit[LitIndex(blended, shadowing)]; }
    int shadowLightViewProj = -1;
    struct SkyUniforms {
        int inverseViewProj, skyTop, skyHorizon, voidNear, voidFar;
    } s{};

    unsigned instanceBuffer = 0;
    // Counted in instances, not bytes. It grows when a frame needs more and does not shrink.
    std::size_t instanceCapacity = 0;
    unsigned skyVao = 0;
    unsigned shadowTexture = 0, shadowFramebuffer = 0;
    // Texels along one side of the square map; 0 means there is no map and both names above are 0.
    int shadowSize = 0;
    // What the map holds: the casters, the light and the area of the last pass that drew it.
    struct ShadowContents {
        // False until a pass has filled the current texture, and again whenever EnsureShadowMap
        // replaces or frees it.
        bool valid = false;
        glm::mat4 lightViewProj{1.0f};
        glm::ivec4 area{0};
        std::vector<tf::DrawBatch> batches;
        // Copies of the casters' instances, packed end to end in batch order. A batch's `first`
        // refers to the plan it came from and does not index this vector.
        std::vector<FrameInstance> instances;
    } shadowContents;

    // Per frame: the variant in use and which have had the frame's uniforms.
    const FramePlan* plan = nullptr;
    // Like the plan, set by DrawView before any pass runs and null until then. The passes read
    // both without checking, so they must be reached through DrawView.
    const WorldLighting* lighting = nullptr;
    std::array<bool, kLitVariants> litReady{};
    // The variant UseLit bound last, which lets it skip rebinding. Code that binds another program
    // between lit draws has to reset this to null, or the next lit draw runs with the wrong
    // program.
    const LitPass* litInUse = nullptr;

    void EnsureShadowMap(int size);
    void Upload(const std::vector<FrameInstance>& instances);
    void BindInstances(const MeshLibrary::GpuMesh& mesh, std::size_t first);
    void DrawBatch(const tf::DrawBatch& batch, std::size_t count);
    LitPass& UseLit(bool blended, bool shadowed);
    void BindShadowMap(bool shadowed);
    bool ShadowMapHoldsThisFrame() const;
    void KeepShadowContents();
    void ShadowPass(Stats& stats);
    void ClearTarget(unsigned target, const Viewport& area, bool clip);
    void OpaquePass(Stats& stats);
    void SkyPass(Stats& stats);
    void TransparentPass(Stats& stats);
    void RestoreState();
};

// Compiles one variant from the shared sources and looks up its uniforms. On failure it returns
// false and leaves the locations at zero, so the pass must not be used.
bool WorldRenderer::Impl::LitPass::Build(const char* name, const char* defines) {
    // GLSL ES wants #version ahead of everything else, so the defines come right after it and
    // before the shared code that tests them.
    const std::string head = std::string("#version 300 es\n") + defines;
    const std::string vertex = head + kInstanceInputs + kLitVertex;
    const std::string fragment = head + kLitFragment;
    if (!program.Build(name, vertex.c_str(), fragment.c_str())) return false;
    ShaderProgram& p = program;
    // Some variants compile part of these uniforms away. GL reports location -1 for such a name
    // and ignores values sent to -1, so SetFrame can set the whole list for every variant.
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

// Writes to whichever program is current, so the caller binds this pass's program first. The
// values then stay with the program, and once per draw of a view is enough.
void WorldRenderer::Impl::LitPass::SetFrame(const FramePlan& plan, const WorldLighting& light,
                                            int shadowMapSize) const {
    // The light direction points the way the light travels, while the shader wants the way to the
    // sun: (0, -2, 0) becomes (0, 1, 0). It must not be zero, since a zero vector cannot be
    // normalised.
    const glm::vec3 toSun = -glm::normalize(light.sunDirection);
    // A 1024 map gives 1/1024. With no map the size is 0, and the floor of 1 keeps the division
    // finite.
    const float texel = 1.0f / float(std::max(shadowMapSize, 1));
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(plan.viewProj));
    glUniformMatrix4fv(u.shadowFromWorld, 1, GL_FALSE, glm::value_ptr(plan.shadowFromWorld));
    // Pictures use unit 0 and the shadow map unit 1, as BindShadowMap and TransparentPass assume.
    // The units have to differ: GL refuses a draw whose program reads one unit through two sampler
    // types.
    glUniform1i(u.texture, 0);
    glUniform1i(u.shadowMap, 1);
    // Above 1 the shader's sun factor would turn negative in full shadow: a strength of 1.5 with
    // nothing lit gives 1 - 1.5 = -0.5, which takes light away from the ambient part.
    glUniform1f(u.shadowStrength, std::clamp(light.shadowStrength, 0.0f, 1.0f));
    glUniform2f(u.shadowTexel, texel, texel);
    glUniform3fv(u.sunDir, 1, glm::value_ptr(toSun));
    glUniform3fv(u.sunColor, 1, glm::value_ptr(light.sunColor));
    glUniform3fv(u.skyAmbient, 1, glm::value_ptr(light.skyAmbient));
    glUniform3fv(u.groundAmbient, 1, glm::value_ptr(light.groundAmbient));
    glUniform3fv(u.cameraPos, 1, glm::value_ptr(plan.eye));
    glUniform3fv(u.voidNear, 1, glm::value_ptr(light.voidNear));
    glUniform3fv(u.voidFar, 1, glm::value_ptr(light.voidFar));
    // The shader divides by the depth to find how far below the top a vertex lies, so it is kept
    // above zero.
    glUniform2f(u.voidRange, light.voidTop, std::max(light.voidDepth, 0.01f));
    // A starting value; TransparentPass sets it again for each of its draws.
    glUniform1i(u.textured, 0);
}

// Makes the map match `size`, doing nothing when it already does. Zero or less just frees it,
// which is how the destructor uses it. Creating a map leaves the shadow framebuffer bound, so the
// caller has to have noted its own target before and bind it again after.
void WorldRenderer::Impl::EnsureShadowMap(int size) {
    if (size == shadowSize) return;
    if (shadowFramebuffer) glDeleteFramebuffers(1, &shadowFramebuffer);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    shadowFramebuffer = shadowTexture = 0;
    shadowSize = size;
    // A new texture holds none of the old depths, so the next ShadowPass must draw even if no
    // caster has moved.
    shadowContents.valid = false;
    if (size <= 0) return;
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    // 16 bits of depth over the light's 120-odd units are steps of 2 mm, far finer than the bias;
    // the software rasteriser clears, writes and reads half the bytes of a 24-bit map.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 nullptr);
    // Linear filtering together with the compare mode below gives the filtered 2x2 compare that
    // the fragment shader builds its soft edge from. The map has a single level, so a mipmap
    // filter would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup yields 1, lit, where the point is no deeper than the stored depth: against a stored
    // 0.50, a point at 0.49 is lit and one at 0.60 is in shadow.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // There is no colour attachment, so colour output and reading are switched off for this
    // framebuffer.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

// One upload for the frame.
void WorldRenderer::Impl::Upload(const std::vector<FrameInstance>& instances) {
    // A frame without instances has no batches to read the buffer, so it can be left as it was.
    if (instances.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Doubling leaves room for a scene that grows a little each frame: 600 instances reserve 1200,
    // and the next growth comes at 1201. Small scenes start at 1024.
    if (instances.size() > instanceCapacity)
        instanceCapacity = std::max<std::size_t>(instances.size() * 2, 1024);
    // Orphan the old storage so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity * sizeof(FrameInstance)), nullptr,
                 GL_STREAM_DRAW);
    // Fills the used part alone; the rest of the storage stays undefined and no batch points
    // there.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(FrameInstance)),
                    instances.data());
}

// OpenGL ES 3.0 has no draw call that starts at a given instance, so the batch's start goes into
// the attribute offsets instead. With first = 10 the matrix begins at byte 960 and the colour, the
// fifth vec4, at 960 + 64 = 1024. The pointers stay in the mesh's vertex array, so they are set
// again before each draw.
void WorldRenderer::Impl::BindInstances(const MeshLibrary::GpuMesh& mesh, std::size_t first) {
    glBindVertexArray(mesh.vao);
    // glVertexAttribPointer records whichever buffer is bound here, so this has to come before the
    // loop.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(FrameInstance));
    for (int i = 0; i < 6; ++i)
        glVertexAttribPointer(
            static_cast<GLuint>(kInstanceAttribute + i), 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<const void*>(first * sizeof(FrameInstance) + std::size_t(i) * 16));
}

// Draws `count` instances from the batch's first; flat cards from both sides.
void WorldRenderer::Impl::DrawBatch(const tf::DrawBatch& batch, std::size_t count) {
    const bool flat = IsFlat(batch.kind);
    if (flat) glDisable(GL_CULL_FACE);
    const auto& mesh = meshes.Get(batch.kind, ToDetail(batch.detail));
    BindInstances(mesh, batch.first);
    // A mesh with sides keeps an index range for each choice of them, and batch.sides picks the
    // range. Other meshes, and batches that ask for all sides, draw the full index list.
    const bool someSides = mesh.hasSides && batch.sides != kAllSides;
    const int indices = someSides ? mesh.sidesCount[batch.sides] : mesh.indexCount;
    const std::size_t firstIndex = someSides ? std::size_t(mesh.sidesFirst[batch.sides]) : 0;
    // A choice of sides may have no triangles, and then nothing is drawn. GL takes the start as a
    // byte offset: with 16-bit indices, index 36 starts at byte 72.
    if (indices > 0)
        glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_SHORT,
                                reinterpret_cast<const void*>(firstIndex * sizeof(std::uint16_t)),
                                static_cast<GLsizei>(count));
    if (flat) glEnable(GL_CULL_FACE);
}

// Each variant gets the frame's uniforms the first time it is used.
WorldRenderer::Impl::LitPass& WorldRenderer::Impl::UseLit(bool blended, bool shadowed) {
    // The number of taps is one setting for the whole plan, so a frame touches at most four of the
    // eight variants: unshadowed and one kind of shadowed, each opaque and blended.
    const int index = LitIndex(blended, shadowed ? ShadowingOf(plan->shadowTaps) : kUnshadowed);
    LitPass& pass = lit[index];
    if (&pass == litInUse) return pass;
    litInUse = &pass;
    pass.program.Use();
    // Has to follow Use(), since uniforms go to the current program. Coming back to a variant
    // later in the same draw needs just the bind.
    if (!litReady[index]) pass.SetFrame(*plan, *lighting, shadowSize);
    litReady[index] = true;
    return pass;
}

// Only the shadowed variants sample unit 1; the others leave it empty so the rasteriser's shader
// for them carries no texture lookup at all.
void WorldRenderer::Impl::BindShadowMap(bool shadowed) {
    // Unit 0 is made active again at the end because TransparentPass binds its pictures without
    // choosing a unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowed ? shadowTexture : 0);
    glActiveTexture(GL_TEXTURE0);
}

// Whether the map already holds what this frame's pass would draw: the same light, area and
// casters, each where it was, in the same order.
bool WorldRenderer::Impl::ShadowMapHoldsThisFrame() const {
    const ShadowContents& held = shadowContents;
    // The cheap tests come first. Equal batch counts also let the loop below index both lists with
    // the same i.
    if (!held.valid || held.lightViewProj != plan->lightViewProj || held.area != plan->shadowArea ||
        held.batches.size() != plan->casters.size())
        return false;
    // Running start of the batch within the packed copy, the counterpart of batch.first in the
    // plan.
    std::size_t next = 0;
    for (std::size_t i = 0; i < plan->casters.size(); ++i) {
        const tf::DrawBatch& batch = plan->casters[i];
        // SameBatch goes first: it proves the counts equal, which keeps memcmp inside the kept
        // copy. The comparison covers every byte of an instance, so a caster that changes nothing
        // but its colour also causes a redraw; that costs time but not correctness.
        if (!SameBatch(batch, held.batches[i]) ||
            std::memcmp(&plan->instances[batch.first], &held.instances[next],
                        batch.count * sizeof(FrameInstance)) != 0)
            return false;
        next += batch.count;
    }
    return true;
}

// Copies rather than points, since the next frame's plan is compared against this one. Storing the
// batches and their instances in the same order is what lets ShadowMapHoldsThisFrame walk the two
// side by side.
void WorldRenderer::Impl::KeepShadowContents() {
    ShadowContents& held = shadowContents;
    held.valid = true;
    held.lightViewProj = plan->lightViewProj;
    held.area = plan->shadowArea;
    held.batches = plan->casters;
    held.instances.clear();
    for (const tf::DrawBatch& batch : plan->casters)
        held.instances.insert(held.instances.end(), plan->instances.begin() + std::ptrdiff_t(batch.first),
                              plan->instances.begin() + std::ptrdiff_t(batch.first + batch.count));
}

// Only the area the shadowed receivers read is drawn; with none shadowed the map is not read at
// all. Tiles rest most of a round: while nothing that casts moves, the map from the last pass is
// read again. The whole map is cleared: the software rasteriser fills a whole map's tiles like memory,
// but clears part of one by shading a quad over it, which costs more even at a quarter of the map.
void WorldRenderer::Impl::ShadowPass(Stats& stats) {
    // x and y are the corner in shadow-map texels, z and w the width and height.
    const glm::ivec4 area = plan->shadowArea;
    if (area.z <= 0 || area.w <= 0 || ShadowMapHoldsThisFrame()) return;
    // Noted before drawing, and right even if the pass returns early below: the map is then clear,
    // which is what an area with no texels to draw should leave.
    KeepShadowContents();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, shadowSize, shadowSize);
    // glClear obeys both the depth mask and the scissor, so they are set before it for the clear
    // to reach the whole map.
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The edge texels stay clear: lookups beyond the map clamp to them and find sunlight.
    const glm::ivec2 first = glm::max(glm::ivec2(area), glm::ivec2(1));
    // On a 1024 map an area of (0, 0, 1024, 1024) runs from 1 up to but not including 1023 on each
    // axis, a scissor of 1022 x 1022.
    const glm::ivec2 end =
        glm::min(glm::ivec2(area) + glm::ivec2(area.z, area.w), glm::ivec2(shadowSize - 1));
    // An area that lies on the edge texels or off the map leaves nothing, and a negative size
    // would be a GL error.
    if (end.x <= first.x || end.y <= first.y) return;
    // The scissor narrows the drawing while the viewport stays the full map. Shrinking the
    // viewport would scale the casters and break the match with the lookup matrix.
    glEnable(GL_SCISSOR_TEST);
    glScissor(first.x, first.y, end.x - first.x, end.y - first.y);
    glDisable(GL_BLEND);
    // Closed meshes draw only the faces towards the sun: the nearest depth is the same, and the
    // rasteriser sets up half the triangles. Flat cards draw both sides.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The light's view has a winding of its own; OpaquePass sets the one for the camera.
    glFrontFace(GL_CCW);
    shadow.Use();
    glUniformMatrix4fv(shadowLightViewProj, 1, GL_FALSE, glm::value_ptr(plan->lightViewProj));
    for (const tf::DrawBatch& batch : plan->casters) {
        DrawBatch(batch, batch.count);
        ++stats.shadowDrawCalls;
    }
    // Left on, the scissor would also cut the clear and the passes that draw the picture itself.
    glDisable(GL_SCISSOR_TEST);
}

// Returns to the caller's framebuffer after the shadow work and sets the viewport that the later
// passes draw through. Without `clip` the clear covers the whole framebuffer, whatever the area.
void WorldRenderer::Impl::ClearTarget(unsigned target, const Viewport& area, bool clip) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(area.origin.x, area.origin.y, area.size.x, area.size.y);
    glDepthMask(GL_TRUE);
    const glm::vec4 clear = plan->clearColor;
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    // Stencil too: the rasteriser clears a whole depth-stencil buffer without reading it back.
    glStencilMask(0xFF);
    // In an area of a larger framebuffer the clear keeps to the area.
    if (clip) {
        // glClear ignores the viewport, so it takes a scissor to hold it to the area. The passes
        // need none: their triangles are clipped to the view.
        glScissor(area.origin.x, area.origin.y, area.size.x, area.size.y);
        glEnable(GL_SCISSOR_TEST);
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// Relies on ClearTarget having left depth writes on, so that these meshes hide the sky and the
// blended batches behind them.
void WorldRenderer::Impl::OpaquePass(Stats& stats) {
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors z, so outward faces wind clockwise on screen; a flipped picture mirrors
    // them back.
    glFrontFace(plan->flipped ? GL_CCW : GL_CW);
    for (std::size_t i = 0; i < plan->opaque.size(); ++i) {
        const tf::DrawBatch& batch = plan->opaque[i];
        // Program and shadow map change just where the flag does: shadowed, shadowed, unshadowed
        // takes two switches for three batches. The first batch has no neighbour to compare with
        // and has to set both.
        if (i == 0 || batch.shadowed != plan->opaque[i - 1].shadowed) {
            UseLit(false, batch.shadowed);
            BindShadowMap(batch.shadowed);
        }
        DrawBatch(batch, batch.count);
        ++stats.drawCalls;
    }
}

// Runs after the opaque meshes so that covered pixels fail the depth test and skip the sky's
// shading. With a flat background the clear colour stays as it is.
void WorldRenderer::Impl::SkyPass(Stats& stats) {
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (plan->flatBackground) return;
    sky.Use();
    // The sky's program has replaced the lit one, so UseLit must not take its last variant as
    // still bound.
    litInUse = nullptr;
    glUniformMatrix4fv(s.inverseViewProj, 1, GL_FALSE, glm::value_ptr(plan->inverseViewProj));
    glUniform3fv(s.skyTop, 1, glm::value_ptr(lighting->skyTop));
    glUniform3fv(s.skyHorizon, 1, glm::value_ptr(lighting->skyHorizon));
    glUniform3fv(s.voidNear, 1, glm::value_ptr(lighting->voidNear));
    glUniform3fv(s.voidFar, 1, glm::value_ptr(lighting->voidFar));
    // Has no attributes enabled, since the corners come from the vertex id, but gives the draw a
    // vertex array that belongs to no mesh.
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
}

// Back to front; neighbouring batches whose pictures are the same texture go in one call.
void WorldRenderer::Impl::TransparentPass(Stats& stats) {
    glEnable(GL_BLEND);
    // The shader's colours are already multiplied by alpha, so the source is added whole: white at
    // alpha 0.5 arrives as 0.5 and is added to half of what is there. Pictures need to be stored
    // multiplied by their alpha too, as the shader does not do it for them.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended batches are still tested against the opaque depth, but do not write their own, so
    // one cannot cut a hole in another.
    glDepthMask(GL_FALSE);
    const auto& batches = plan->transparent;
    // Texture 0 means no picture; the draw then uses the plain instance colour.
    const auto textureOf = [&](const tf::DrawBatch& b) { return b.texture ? textures.Get(*b.texture) : 0u; };
    // Neither 0 nor 1, so the first batch binds or unbinds the shadow map whichever it needs.
    int boundShadowed = -1;
    for (std::size_t i = 0; i < batches.size();) {
        const tf::DrawBatch& batch = batches[i];
        const unsigned texture = textureOf(batch);
        // Neighbours of 4, 1 and 2 instances that match become one draw of 7. It reads on from the
        // first batch's start, so the plan must lay neighbouring blended batches end to end in the
        // instance buffer. Looking no further than neighbours keeps the back-to-front order.
        std::size_t count = batch.count, end = i + 1;
        for (;
             end < batches.size() && batches[end].kind == batch.kind && batches[end].detail == batch.detail &&
             batches[end].shadowed == batch.shadowed && textureOf(batches[end]) == texture;
             ++end)
            count += batches[end].count;
        LitPass& pass = UseLit(true, batch.shadowed);
        if (int(batch.shadowed) != boundShadowed) {
            BindShadowMap(batch.shadowed);
            boundShadowed = int(batch.shadowed);
        }
        // The value stays with the program from the draw before, so it is set for textured and
        // plain batches alike, after UseLit has made the program current.
        glUniform1i(pass.u.textured, texture ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, texture);
        DrawBatch(batch, count);
        ++stats.drawCalls;
        // Skips the batches that were merged into this draw; `end` is at least i + 1, so the loop
        // moves on.
        i = end;
    }
}

// Leaves the state the UI expects to start from.
void WorldRenderer::Impl::RestoreState() {
    // Resets depth, culling, winding, both texture units and the vertex array. Blending stays as
    // TransparentPass set it.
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

// Built for the first world drawn rather than with the renderer: a screen of interface alone (the
// loading screen's first frame) then needs none of them.
bool WorldRenderer::Impl::BuildPrograms() {
    if (programsBuilt) return ok;
    // Set before the attempt, so a failure is remembered too.
    programsBuilt = true;
    // The chain stops at the first failure and leaves the later programs unbuilt, so `ok` speaks
    // for all of them together. Neither ONE_TAP nor SHARED_TAP alongside SHADOWED selects the
    // two-tap code.
    ok = Lit(false, kUnshadowed).Build("world lit", "") &&
         Lit(false, kOneTap).Build("world lit shadowed one tap", "#define SHADOWED\n#define ONE_TAP\n") &&
         Lit(false, kTwoTaps).Build("world lit shadowed", "#define SHADOWED\n") &&
         Lit(false, kSharedTap)
             .Build("world lit shadowed shared tap", "#define SHADOWED\n#define SHARED_TAP\n") &&
         Lit(true, kUnshadowed).Build("world lit blended", "#define TRANSPARENT\n") &&
         Lit(true, kOneTap)
             .Build("world lit blended shadowed one tap",
                    "#define TRANSPARENT\n#define SHADOWED\n#define ONE_TAP\n") &&
         Lit(true, kTwoTaps).Build("world lit blended shadowed", "#define TRANSPARENT\n#define SHADOWED\n") &&
         Lit(true, kSharedTap)
             .Build("world lit blended shadowed shared tap",
                    "#define TRANSPARENT\n#define SHADOWED\n#define SHARED_TAP\n") &&
         shadow.Build("world shadow", kShadowVertex.c_str(), kShadowFragment) &&
         sky.Build("world sky", kSkyVertex, kSkyFragment.c_str());
    if (ok) {
        shadowLightViewProj = shadow.Uniform("u_lightViewProj");
        // In the order SkyUniforms declares its members.
        s = {sky.Uniform("u_inverseViewProj"), sky.Uniform("u_skyTop"), sky.Uniform("u_skyHorizon"),
             sky.Uniform("u_voidNear"), sky.Uniform("u_voidFar")};
    }
    return ok;
}

// Creates the instance buffer and prepares the vertex arrays, but no program and no shadow map;
// those wait until a draw needs them.
WorldRenderer::WorldRenderer(TextureCache& textures) : impl_(std::make_unique<Impl>(textures)) {
    Impl& d = *impl_;
    glGenBuffers(1, &d.instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, d.instanceBuffer);
    // Every mesh of every detail reads the instance attributes once per instance.
    for (int k = 0; k < MeshLibrary::kDetailCount * MeshLibrary::kKindCount; ++k) {
        // k runs through the kinds of one detail before the next: with N kinds, k = N + 2 is kind
        // 2 of detail 1.
        glBindVertexArray(d.meshes
                              .Get(static_cast<MeshKind>(k % MeshLibrary::kKindCount),
                                   static_cast<MeshLibrary::Detail>(k / MeshLibrary::kKindCount))
                              .vao);
        // Enabling and the divisor are stored in the vertex array and do not change, so once is
        // enough. The pointers depend on the batch and are left to BindInstances.
        for (int i = 0; i < 6; ++i) {
            glEnableVertexAttribArray(static_cast<GLuint>(kInstanceAttribute + i));
            glVertexAttribDivisor(static_cast<GLuint>(kInstanceAttribute + i), 1);
        }
    }
    // Keeps later vertex-array calls from altering the last mesh.
    glBindVertexArray(0);
    glGenVertexArrays(1, &d.skyVao);
    // The details are listed by hand, so a new one has to be added here as well.
    for (const MeshDetail detail : {MeshDetail::Full, MeshDetail::Low, MeshDetail::Tiny})
        d.frontEnd.SetRoundedCubeSides(detail, MeshLibrary::Sides(MeshKind::RoundedCube, ToDetail(detail)));
}

WorldRenderer::~WorldRenderer() {
    Impl& d = *impl_;
    // Size 0 frees the map and its framebuffer, and does nothing if there is none.
    d.EnsureShadowMap(0);
    glDeleteBuffers(1, &d.instanceBuffer);
    glDeleteVertexArrays(1, &d.skyVao);
}

// Not a mere getter: the first call compiles the programs, so it needs a current context and can
// take a while. Later calls return the stored result.
bool WorldRenderer::valid() const {
    return impl_->BuildPrograms();
}

// Takes the framebuffer as a whole, so the clear is not clipped.
void WorldRenderer::Draw(Scene& scene, glm::ivec2 size, const Camera* from) {
    DrawView(scene, Viewport::Whole(size), false, from, nullptr);
}

// Clips the clear to the area, which leaves the rest of the framebuffer as it was.
void WorldRenderer::Draw(Scene& scene, const Viewport& area, const Camera* from) {
    DrawView(scene, area, true, from, nullptr);
}

// Draws with the picture's own background handed to the plan; the framebuffer is again cleared
// whole.
void WorldRenderer::Draw(Scene& scene, glm::ivec2 size, const Camera* from, const Picture& picture) {
    DrawView(scene, Viewport::Whole(size), false, from, &picture);
}

// The one path all the Draw overloads share: plan, upload, shadow map, clear, then the visible
// passes. The steps lean on the state left by those before them, so their order matters.
void WorldRenderer::DrawView(Scene& scene, const Viewport& area, bool clip, const Camera* from,
                             const Picture* picture) {
    Impl& d = *impl_;
    GLint target = 0;
    // Asked for before the shadow map is touched, because creating or drawing it binds another
    // framebuffer.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // An empty area, such as that of a minimised window, is planned as 1 x 1 rather than with a
    // zero size.
    const WorldView view{glm::max(area.size, glm::ivec2(1)), from, picture != nullptr,
                         picture ? picture->background : glm::vec4(0.0f)};
    // A copy, so that switching shadows off for failed programs does not change the caller's
    // settings.
    ShadowSettings shadows = settings_;
    if (!d.BuildPrograms()) shadows.shadowMapSize = 0;
    const FramePlan& plan = d.frontEnd.Plan(scene, view, lighting_, shadows);
    stats_ = {};
    // Points into the front end, so the plan is good for this draw; the next call to Plan replaces
    // what the passes see.
    d.plan = &plan;
    d.lighting = &lighting_;
    // Programs still hold the uniforms of the previous draw, perhaps from another camera, so each
    // variant has to be given this one's.
    d.litReady = {};
    d.litInUse = nullptr;
    if (d.ok) {
        // Assigns just the FrameStats base from the plan. It comes before the passes because they
        // add their own counts to stats_.
        static_cast<FrameStats&>(stats_) = plan.stats;
        d.Upload(plan.instances);
    }
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal rather than less: the sky lies exactly on the far plane, at the depth the
    // clear writes, and would fail a strict test.
    glDepthFunc(GL_LEQUAL);
    // Whoever drew before may have left these on, and they would cut into the passes.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    // A plan without shadows asks for size 0, which frees the map; the first frame with shadows
    // again makes a new one and draws it in full.
    d.EnsureShadowMap(plan.shadows ? settings_.shadowMapSize : 0);
    if (plan.shadows) d.ShadowPass(stats_);
    // Runs even if the programs failed, so the target shows the background instead of stale
    // pixels.
    d.ClearTarget(static_cast<unsigned>(target), {area.origin, view.size}, clip);
    if (d.ok) {
        d.OpaquePass(stats_);
        d.SkyPass(stats_);
        d.TransparentPass(stats_);
        d.RestoreState();
    } else {
        glBindVertexArray(0);
    }
}

}  // namespace tf
