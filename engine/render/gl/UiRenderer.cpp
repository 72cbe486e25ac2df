#include "engine/render/gl/UiRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <glm/gtc/constants.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/font/FontLibrary.h"
#include "engine/render/gl/LabelCache.h"
#include "engine/render/gl/ShaderProgram.h"
#include "engine/render/gl/TextureCache.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiInput.h"
#include "engine/ui/UiShapes.h"

namespace tf {

namespace {

const char* const kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec4 a_shape;
layout(location = 5) in vec4 a_params;
layout(location = 6) in vec4 a_fill;
uniform vec2 u_screen;
out vec2 v_uv;
out vec2 v_local;
// The same on every corner of a quad: flat, so the rasteriser does not interpolate them per pixel.
flat out vec4 v_color;
flat out vec4 v_shape;
flat out vec4 v_params;
flat out vec4 v_fill;
void main() {
    gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    v_shape = a_shape;
    v_params = a_params;
    v_fill = a_fill;
}
)";

// Modes: 0 picture (premultiplied RGBA), 1 glyph (alpha in red), 2 signed-distance rounded box,
// 3 signed-distance triangle pointing up (radius rounds its corners), 4 plain colour (square
// corners, no softness: full-screen dims and plain panels, the cheapest pixels there are).
// Shape: half size, corner radius, ring thickness (0 = filled); params: mode, softness (pixels),
// fill method (0 none, 1 horizontal, 2 vertical, 3 radial), fill amount;
// fill: for radial the pivot (0..1 of the rectangle), the start angle and the signed sweep
// (negative = clockwise); for horizontal/vertical x = 1 when the fill starts at the far side.
// Each mode, with or without a fill, is its own program: a software rasteriser runs every branch
// of a shader for every pixel, so one program for all would pay for the distance maths, the
// arc tangent and two texture reads on each pixel of text.
constexpr int kModeCount = 5;
constexpr int kVariantCount = 2 * kModeCount;
// Filled distance shapes whose fully covered middle is at least this many screen pixels draw that
// middle as plain colour (see UiRenderer::Impl::Shape); below it the extra quads and draw calls
// cost more than the distance maths they save.
constexpr float kSolidMiddlePixels = 6000.0f;
// A label's picture keeps at least this clear border around its text, so linear filtering fades its
// edges to nothing.
constexpr float kLabelBorderTexels = 2.0f;

const char* const kFragmentShader = R"(
precision highp float;
uniform sampler2D u_texture;
in vec2 v_uv;
in vec2 v_local;
flat in vec4 v_color;
flat in vec4 v_shape;
flat in vec4 v_params;
flat in vec4 v_fill;
out vec4 o_color;
#if MODE == 2
float RoundedBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
#elif MODE == 3
// An isosceles triangle with its tip at the origin and its base `q.y` below, `q.x` half wide.
float Triangle(vec2 p, vec2 q) {
    p.x = abs(p.x);
    vec2 a = p - q * clamp(dot(p, q) / dot(q, q), 0.0, 1.0);
    vec2 b = p - q * vec2(clamp(p.x / q.x, 0.0, 1.0), 1.0);
    float s = -sign(q.y);
    vec2 d = min(vec2(dot(a, a), s * (p.x * q.y - p.y * q.x)), vec2(dot(b, b), s * (p.y - q.y)));
    return -sqrt(d.x) * sign(d.y);
}
#endif
void main() {
#if FILL
    float method = v_params.z;
    vec2 t = v_local / max(2.0 * v_shape.xy, vec2(1e-4)) + 0.5;
    float amount = v_params.w;
    if (method < 1.5) {
        float x = v_fill.x > 0.5 ? 1.0 - t.x : t.x;
        if (x > amount) discard;
    } else if (method < 2.5) {
        float y = v_fill.x > 0.5 ? 1.0 - t.y : t.y;
        if (y > amount) discard;
    } else {
        vec2 p = t - v_fill.xy;
        float sweep = v_fill.w;
        float a = atan(p.y, p.x) - v_fill.z;
        a = sweep < 0.0 ? -a : a;
        a = mod(a, 6.2831853);
        if (a > abs(sweep) * amount + 1e-4) discard;
    }
#endif
#if MODE == 4
    o_color = v_color;
#elif MODE == 0
    o_color = texture(u_texture, v_uv) * v_color;
#elif MODE == 1
    o_color = texture(u_texture, v_uv).r * v_color;
#elif MODE == 3
    // Tip at the top edge, base on the bottom edge.
    vec2 p = vec2(v_local.x, v_shape.y - v_local.y);
    float d = Triangle(p, vec2(v_shape.x, 2.0 * v_shape.y)) - v_shape.z;
    o_color = v_color * clamp(0.5 - d, 0.0, 1.0);
#else
    float d = RoundedBox(v_local, v_shape.xy, v_shape.z);
    if (v_shape.w > 0.0) d = abs(d + v_shape.w * 0.5) - v_shape.w * 0.5;
    float soft = v_params.y;
    float a = soft > 0.0 ? 1.0 - smoothstep(-soft, soft, d) : clamp(0.5 - d, 0.0, 1.0);
    o_color = v_color * a;
#endif
}
)";
struct Vertex {
    glm::vec2 pos;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec2 local;
    glm::vec4 shape;
    glm::vec4 params;
    glm::vec4 fill;
};

// Where an element sits on screen: its centre and its (possibly turned, scaled) axes.
struct Frame {
    glm::vec2 center{0.0f};
    glm::vec2 ax{1.0f, 0.0f};
    glm::vec2 ay{0.0f, 1.0f};
    glm::vec2 half{0.0f};
};

// Press squashes of the buttons above an element, composed into one scale and offset.
struct Squash {
    float scale = 1.0f;
    glm::vec2 offset{0.0f};
    glm::vec2 Apply(glm::vec2 p) const { return p * scale + offset; }
    // This squash after a squash by `k` about `centre` (given before any squash).
    Squash Inner(glm::vec2 centre, float k) const {
        return {scale * k, scale * centre * (1.0f - k) + offset};
    }
};

struct FillSpec {
    float method = 0.0f;
    float amount = 1.0f;
    glm::vec4 data{0.0f};
};

// A box in an element's local pixels, from its centre.
struct Box {
    glm::vec2 lo, hi;
};

// Calls `emit` with pieces that together cover `box` less the `holes`, none of them overlapping:
// where a hole cuts the box, the strips above and below it run the whole width and the ones beside
// it fill the height between.
template <class Emit>
void Uncovered(const Box& box, std::span<const Box> holes, Emit&& emit) {
    if (box.lo.x >= box.hi.x || box.lo.y >= box.hi.y) return;
    if (holes.empty()) {
        emit(box);
        return;
    }
    const Box& h = holes.front();
    const std::span<const Box> rest = holes.subspan(1);
    const glm::vec2 lo = glm::max(box.lo, h.lo), hi = glm::min(box.hi, h.hi);
    if (lo.x >= hi.x || lo.y >= hi.y) {
        Uncovered(box, rest, emit);
        return;
    }
    Uncovered({box.lo, {box.hi.x, lo.y}}, rest, emit);
    Uncovered({{box.lo.x, hi.y}, box.hi}, rest, emit);
    Uncovered({{box.lo.x, lo.y}, {lo.x, hi.y}}, rest, emit);
    Uncovered({{hi.x, lo.y}, {box.hi.x, hi.y}}, rest, emit);
}

// Half size of the biggest box about a rounded box's centre where its distance shading gives full
// cover: deeper inside than the blur of its edge (`edge`) and than its corners. Three boxes qualify:
// reaching the straight sides across or along, or into each rounded corner as far as the square
// inside the corner's circle. Negative where none fits.
glm::vec2 FullyCoveredMiddle(glm::vec2 half, float radius, float edge) {
    const float covered = std::max(radius, edge);
    const glm::vec2 wide(half.x - edge, half.y - covered), tall(half.x - covered, half.y - edge);
    const glm::vec2 round = half - covered + std::max(radius - edge, 0.0f) * 0.70710677f;
    const auto area = [](glm::vec2 b) { return std::max(b.x, 0.0f) * std::max(b.y, 0.0f); };
    const glm::vec2 best = area(wide) >= area(tall) ? wide : tall;
    return area(round) > area(best) ? round : best;
}

// The part of the box `lo`..`hi` (local pixels) that a radial fill of the rectangle `half` around
// `offset` can show, a pixel wider than the wedge: the slices of a wheel then shade their own
// pixels, not the whole wheel each. The whole box when the fill goes all the way round.
std::pair<glm::vec2, glm::vec2> RadialFillBox(glm::vec2 lo, glm::vec2 hi, glm::vec2 offset, glm::vec2 half,
                                              const FillSpec& fill) {
    constexpr float kQuarter = 0.5f * glm::pi<float>();
    const float shown = std::abs(fill.data.w) * fill.amount;
    if (shown >= 4.0f * kQuarter - 1e-3f) return {lo, hi};
    // The fill measures its angles across the rectangle as 0..1 on each side.
    const auto toFill = [&](glm::vec2 p) { return (p - offset) / (2.0f * half) + 0.5f; };
    const auto fromFill = [&](glm::vec2 t) { return offset + (t - 0.5f) * 2.0f * half; };
    const glm::vec2 pivot(fill.data.x, fill.data.y), a = toFill(lo), b = toFill(hi);
    float reach = 0.0f;
    for (const glm::vec2 corner : {a, b, glm::vec2(a.x, b.y), glm::vec2(b.x, a.y)})
        reach = std::max(reach, glm::length(corner - pivot));
    // The wedge runs anticlockwise from `from` through `shown`.
    const float from = fill.data.w < 0.0f ? fill.data.z - shown : fill.data.z;
    glm::vec2 wedgeLo = pivot, wedgeHi = pivot;
    const auto reachTo = [&](float angle) {
        const glm::vec2 p = pivot + reach * glm::vec2(std::cos(angle), std::sin(angle));
        wedgeLo = glm::min(wedgeLo, p);
        wedgeHi = glm::max(wedgeHi, p);
    };
    reachTo(from);
    reachTo(from + shown);
    for (float k = std::ceil(from / kQuarter); k * kQuarter < from + shown; ++k)
        reachTo(k * kQuarter);
    return {glm::max(lo, fromFill(wedgeLo) - 1.0f), glm::min(hi, fromFill(wedgeHi) + 1.0f)};
}

glm::vec4 Premultiply(glm::vec4 c) {
    return {glm::vec3(c) * c.a, c.a};
}

FillSpec MakeFill(const Image& image) {
    FillSpec f;
    if (image.type != Image::Type::Filled) return f;
    f.amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    const int origin = ((image.fillOrigin % 4) + 4) % 4;
    const float pi = 3.14159265f;
    switch (image.fillMethod) {
        case Image::FillMethod::Horizontal:
            f.method = 1.0f;
            f.data.x = origin == 1 ? 1.0f : 0.0f;
            break;
        case Image::FillMethod::Vertical:
            f.method = 2.0f;
            f.data.x = origin == 1 ? 1.0f : 0.0f;
            break;
        case Image::FillMethod::Radial360: {
            // Origins: bottom, right, top, left.
            const float start[4] = {-pi / 2, 0.0f, pi / 2, pi};
            f.method = 3.0f;
            f.data = {0.5f, 0.5f, start[origin], image.fillClockwise ? -2 * pi : 2 * pi};
            break;
        }
        case Image::FillMethod::Radial180: {
            // Pivot on the middle of the origin edge: bottom, left, top, right.
            const glm::vec2 pivot[4] = {{0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.5f}};
            const float cwStart[4] = {pi, pi / 2, 0.0f, -pi / 2};
            f.method = 3.0f;
            float s = image.fillClockwise ? cwStart[origin] : cwStart[origin] + pi;
            f.data = {pivot[origin].x, pivot[origin].y, s, image.fillClockwise ? -pi : pi};
            break;
        }
        case Image::FillMethod::Radial90: {
            // Pivot on a corner: bottom-left, top-left, top-right, bottom-right.
            const glm::vec2 pivot[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
            const float cwStart[4] = {pi / 2, 0.0f, -pi / 2, pi};
            f.method = 3.0f;
            float s = image.fillClockwise ? cwStart[origin] : cwStart[origin] - pi / 2;
            f.data = {pivot[origin].x, pivot[origin].y, s, image.fillClockwise ? -pi / 2 : pi / 2};
            break;
        }
    }
    return f;
}

}  // namespace

struct UiRenderer::Impl {
    TextureCache& textures;
    FontLibrary& fonts;
    // Built on first use: most screens need two or three of them.
    std::array<std::unique_ptr<ShaderProgram>, kVariantCount> programs;
    GLuint vao = 0, vbo = 0;
    // The frame's quads, in batches of one program and one texture, drawn together by Submit.
    struct Batch {
        int variant;
        GLuint texture;
        bool nearest;
        std::size_t first, count;
    };
    std::vector<Vertex> vertices;
    std::vector<Batch> batches;
    std::size_t batchStart = 0;
    GLuint batchTexture = 0;
    bool batchNearest = false;
    // Samples the texel under each pixel: for pictures whose texels sit on the screen's pixels.
    GLuint nearestSampler = 0;
    int batchVariant = -1;
    // Variants whose screen size uniform is set for this frame.
    std::array<bool, kVariantCount> current{};
    glm::vec2 screen{1.0f};

    Impl(TextureCache& t, FontLibrary& f) : textures(t), fonts(f) {}

    void Init() {
        if (vao) return;
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const int stride = sizeof(Vertex);
        auto attrib = [&](int index, int count, size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        };
        attrib(0, 2, offsetof(Vertex, pos));
        attrib(1, 2, offsetof(Vertex, uv));
        attrib(2, 4, offsetof(Vertex, color));
        attrib(3, 2, offsetof(Vertex, local));
        attrib(4, 4, offsetof(Vertex, shape));
        attrib(5, 4, offsetof(Vertex, params));
        attrib(6, 4, offsetof(Vertex, fill));
        glBindVertexArray(0);
        glGenSamplers(1, &nearestSampler);
        glSamplerParameteri(nearestSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(nearestSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(nearestSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(nearestSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        flushEvery =
            name && std::string_view(name).find("llvmpipe") != std::string_view::npos ? kDrawsPerFlush : 0;
    }

    // The software rasteriser copies its whole shader state, about 80 KB, for every draw after a
    // change of texture, and keeps the copies until it rasterises: a shop frame of 120 draws held
    // 9 MB. A flush every few draws has it rasterise them and give them back. A GPU that draws in
    // tiles would pay for each flush in the middle of a frame, so only the software one gets them.
    static constexpr int kDrawsPerFlush = 8;
    int flushEvery = 0;
    bool samplerBound = false;
    int drawsSinceFlush = 0;

    ~Impl() {
        if (labelFramebuffer) glDeleteFramebuffers(1, &labelFramebuffer);
        if (labelCanvas) glDeleteTextures(1, &labelCanvas);
        if (nearestSampler) glDeleteSamplers(1, &nearestSampler);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }

    ShaderProgram& Program(int variant) {
        auto& program = programs[variant];
        if (!program) {
            program = std::make_unique<ShaderProgram>();
            const int mode = variant % kModeCount;
            const bool fill = variant >= kModeCount;
            const std::string fragment = "#version 300 es\n#define MODE " + std::to_string(mode) +
                                         "\n#define FILL " + (fill ? "1" : "0") + "\n" + kFragmentShader;
            program->Build("ui mode " + std::to_string(mode) + (fill ? " filled" : ""), kVertexShader,
                           fragment.c_str());
        }
        return *program;
    }

    UiRenderer::Stats stats;
    // Off while label pictures are made.
    bool countsStats = true;

    void Count(const Batch& b) {
        ++stats.drawCalls;
        for (std::size_t i = b.first; i + 2 < b.first + b.count; i += 3) {
            const glm::vec2 e1 = vertices[i + 1].pos - vertices[i].pos,
                            e2 = vertices[i + 2].pos - vertices[i].pos;
            stats.shadedPixels += 0.5 * std::abs(double(e1.x) * e2.y - double(e1.y) * e2.x);
        }
    }

    // Closes the batch being gathered.
    void Flush() {
        if (vertices.size() > batchStart)
            batches.push_back(
                {batchVariant, batchTexture, batchNearest, batchStart, vertices.size() - batchStart});
        batchStart = vertices.size();
    }

    // Draws every batch gathered into the bound framebuffer, with one upload of their vertices.
    void Submit() {
        Flush();
        if (!batches.empty()) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                         vertices.data(), GL_STREAM_DRAW);
            for (const Batch& b : batches) {
                ShaderProgram& program = Program(b.variant);
                if (!program.valid()) continue;
                if (countsStats) Count(b);
                program.Use();
                if (!current[b.variant]) {
                    glUniform2f(program.Uniform("u_screen"), screen.x, screen.y);
                    glUniform1i(program.Uniform("u_texture"), 0);
                    current[b.variant] = true;
                }
                glBindTexture(GL_TEXTURE_2D, b.texture);
                if (b.nearest != samplerBound) {
                    glBindSampler(0, b.nearest ? nearestSampler : 0);
                    samplerBound = b.nearest;
                }
                glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
                if (flushEvery > 0 && ++drawsSinceFlush >= flushEvery) {
                    glFlush();
                    drawsSinceFlush = 0;
                }
            }
        }
        DropGathered();
    }

    void DropGathered() {
        batches.clear();
        vertices.clear();
        batchStart = 0;
    }

    // True for an opaque plain quad over the whole frame (a screen's own background): whatever was
    // gathered before it would be drawn only to be painted over.
    bool CoversFrame(const Vertex (&v)[4], int variant) const {
        if (variant != 4 || v[0].color.a < 0.999f) return false;
        const bool upright = v[0].pos.x == v[1].pos.x && v[2].pos.x == v[3].pos.x &&
                             v[1].pos.y == v[2].pos.y && v[0].pos.y == v[3].pos.y;
        const glm::vec2 lo = glm::min(v[0].pos, v[2].pos), hi = glm::max(v[0].pos, v[2].pos);
        return upright && lo.x <= 0.0f && lo.y <= 0.0f && hi.x >= screen.x && hi.y >= screen.y;
    }

    void UseTexture(GLuint texture, bool nearest = false) {
        if (texture == batchTexture && nearest == batchNearest) return;
        Flush();
        batchTexture = texture;
        batchNearest = nearest;
    }

    // A quad over the frame's box from `lo` to `hi` (local pixels from the centre); the shader's
    // local coordinates are measured from `shapeCenter`.
    void Quad(const Frame& f, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 color,
              glm::vec2 shapeCenter, glm::vec4 shape, glm::vec4 params, glm::vec4 fill) {
        const glm::vec2 corners[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
        const glm::vec2 uvs[4] = {{uvLo.x, uvHi.y}, {uvLo.x, uvLo.y}, {uvHi.x, uvLo.y}, {uvHi.x, uvHi.y}};
        Corners(f, corners, uvs, color, shapeCenter, shape, params, fill);
    }

    // Any four corners (local pixels from the frame's centre, in order around the shape).
    void Corners(const Frame& f, const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], glm::vec4 color,
                 glm::vec2 shapeCenter, glm::vec4 shape, glm::vec4 params, glm::vec4 fill) {
        const int mode = std::clamp(static_cast<int>(params.x + 0.5f), 0, kModeCount - 1);
        const int variant = mode + (params.z > 0.5f ? kModeCount : 0);
        if (variant != batchVariant) {
            Flush();
            batchVariant = variant;
        }
        Vertex v[4];
        for (int k = 0; k < 4; ++k) {
            v[k].pos = f.center + f.ax * corners[k].x + f.ay * corners[k].y;
            v[k].uv = uvs[k];
            v[k].color = color;
            v[k].local = corners[k] - shapeCenter;
            v[k].shape = shape;
            v[k].params = params;
            v[k].fill = fill;
        }
        if (CoversFrame(v, variant)) DropGathered();
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int k : order)
            vertices.push_back(v[k]);
    }

    // A signed-distance shape of half size `half` and corner radius `radius` centred at `offset`.
    // Pixels inside `hidden` (boxes in the frame's local pixels) are left out: a later opaque layer
    // paints over them.
    void Shape(const Frame& f, glm::vec2 offset, glm::vec2 half, float radius, float ring, float soft,
               glm::vec4 color, const FillSpec& fill = {}, float mode = 2.0f,
               std::span<const Box> hidden = {}) {
        if (color.a <= 0.0f || half.x <= 0.0f || half.y <= 0.0f) return;
        UseTexture(textures.Get("white"));
        radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
        // A rounded box shades nothing further out than its soft edge, or than half a pixel past a
        // crisp one. A rounded triangle reaches past its box by its radius and keeps a pixel more.
        const float margin = mode == 2.0f ? (soft > 0.0f ? soft : 0.5f) : soft + 1.0f;
        if (mode == 2.0f && radius <= 0.0f && ring <= 0.0f && soft <= 0.0f && fill.method <= 0.0f) {
            Quad(f, offset - half, offset + half, {0, 0}, {1, 1}, Premultiply(color), offset, {half, 0, 0},
                 {4.0f, 0, 0, 0}, {});
            return;
        }
        const glm::vec4 shape(half, radius, ring), params(mode, soft, fill.method, fill.amount);
        if (mode == 2.0f && ring > 0.0f && half.x == half.y && radius >= half.x) {
            CircleRing(f, offset, half.x, ring, margin, Premultiply(color), shape, params, fill.data);
            return;
        }
        glm::vec2 lo = offset - half - margin, hi = offset + half + margin;
        // Fills measure the rectangle itself, so a shape's shadow is clipped like its body.
        const glm::vec4 premultiplied = Premultiply(color);
        // A big shape's fully covered middle is drawn as plain colour (the same to within a level
        // of rounding), and only its rim pays for the distance. The pieces share their edges, so
        // each pixel is drawn once.
        const glm::vec2 solid = FullyCoveredMiddle(half, radius, soft > 0.0f ? soft : 0.5f);
        const float pixelsPerLocal = std::abs(f.ax.x * f.ay.y - f.ax.y * f.ay.x);
        const std::pair<glm::vec2, glm::vec2> clip =
            fill.method > 2.5f ? RadialFillBox(lo, hi, offset, half, fill) : std::pair{lo, hi};
        const glm::vec2 clipLo = clip.first, clipHi = clip.second;
        // Each piece is drawn where the fill can show it.
        const auto piece = [&](glm::vec2 a, glm::vec2 b, glm::vec4 pieceParams) {
            a = glm::max(a, clipLo);
            b = glm::min(b, clipHi);
            Uncovered({a, b}, hidden, [&](const Box& box) {
                Quad(f, box.lo, box.hi, {0, 0}, {1, 1}, premultiplied, offset, shape, pieceParams, fill.data);
            });
        };
        if (mode == 2.0f && ring <= 0.0f && solid.x > 0.0f && solid.y > 0.0f &&
            4.0f * solid.x * solid.y * pixelsPerLocal >= kSolidMiddlePixels) {
            const glm::vec2 a = offset - solid, b = offset + solid;
            piece(a, b, {4.0f, 0.0f, fill.method, fill.amount});
            piece(lo, {hi.x, a.y}, params);
            piece({lo.x, b.y}, hi, params);
            piece({lo.x, a.y}, {a.x, b.y}, params);
            piece({b.x, a.y}, {hi.x, b.y}, params);
            return;
        }
        piece(lo, hi, params);
    }

    // A circular ring as a band of segments around it rather than one square over it: the
    // rasteriser then shades the ring's pixels, not the empty middle as well.
    void CircleRing(const Frame& f, glm::vec2 offset, float radius, float ring, float margin, glm::vec4 color,
                    glm::vec4 shape, glm::vec4 params, glm::vec4 fill) {
        constexpr int kSegments = 32;
        const float step = 2.0f * glm::pi<float>() / kSegments;
        const float inner = std::max(0.0f, radius - ring - margin);
        // The outer corners sit far enough out that each segment's straight edge clears the circle.
        const float outer = (radius + margin) / std::cos(0.5f * step);
        const glm::vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        for (int i = 0; i < kSegments; ++i) {
            const glm::vec2 a(std::cos(step * i), std::sin(step * i));
            const glm::vec2 b(std::cos(step * (i + 1)), std::sin(step * (i + 1)));
            const glm::vec2 corners[4] = {offset + a * inner, offset + a * outer, offset + b * outer,
                                          offset + b * inner};
            Corners(f, corners, uvs, color, offset, shape, params, fill);
        }
    }

    void Picture(const Frame& f, GLuint texture, glm::vec2 half, glm::vec4 color, glm::vec4 uvRect,
                 const FillSpec& fill) {
        if (color.a <= 0.0f) return;
        UseTexture(texture);
        Quad(f, -half, half, {uvRect.x, 1.0f - uvRect.y - uvRect.w}, {uvRect.x + uvRect.z, 1.0f - uvRect.y},
             Premultiply(color), {0, 0}, {half, 0, 0}, {0.0f, 0.0f, fill.method, fill.amount}, fill.data);
    }

    // A named shape's layers, back to front; false when the name is not a shape.
    bool DrawShape(const std::string& name, const Frame& f, glm::vec4 color, const FillSpec& fill) {
        shapeLayers.clear();
        if (!shapes.Build(name, {f.half, frameScale, color}, shapeLayers)) return false;
        // What each layer paints fully opaque, for the layers under it to leave out.
        shapeCovers.clear();
        for (const ShapeLayer& l : shapeLayers)
            if (std::optional<Box> box = OpaqueMiddle(l, l.followsFill ? fill : FillSpec{}))
                shapeCovers.push_back(*box);
        std::size_t above = 0;
        for (std::size_t i = 0; i < shapeLayers.size(); ++i) {
            const ShapeLayer& l = shapeLayers[i];
            const FillSpec& layerFill = l.followsFill ? fill : FillSpec{};
            if (OpaqueMiddle(l, layerFill)) ++above;
            Shape(f, l.offset, l.half, l.radius, l.border, l.softness, l.color, layerFill,
                  l.form == ShapeLayer::Form::Triangle ? 3.0f : 2.0f,
                  std::span<const Box>(shapeCovers).subspan(above));
        }
        return true;
    }

    // The box in which a layer paints its colour at full cover, when that colour is opaque: a
    // filled rounded box that no fill cuts.
    static std::optional<Box> OpaqueMiddle(const ShapeLayer& l, const FillSpec& fill) {
        if (l.form != ShapeLayer::Form::RoundedBox || l.border > 0.0f || l.color.a < 1.0f ||
            fill.method > 0.0f || l.half.x <= 0.0f || l.half.y <= 0.0f)
            return std::nullopt;
        const float radius = std::clamp(l.radius, 0.0f, std::min(l.half.x, l.half.y));
        const glm::vec2 solid = FullyCoveredMiddle(l.half, radius, l.softness > 0.0f ? l.softness : 0.5f);
        if (solid.x <= 0.0f || solid.y <= 0.0f) return std::nullopt;
        return Box{l.offset - solid, l.offset + solid};
    }

    // Screen pixels per reference pixel of an element's frame (canvas scale and world scales).
    float frameScale = 1.0f;

    static bool MakeFrame(RectTransform& rt, const Squash& squash, glm::vec2 toPixels, Frame& f,
                          float& scale) {
        auto c = rt.GetScreenCorners();
        glm::vec2 bl = squash.Apply(c[0]) * toPixels, tl = squash.Apply(c[1]) * toPixels;
        glm::vec2 br = squash.Apply(c[3]) * toPixels;
        glm::vec2 ex = br - bl, ey = tl - bl;
        float w = glm::length(ex), h = glm::length(ey);
        if (w < 1e-3f || h < 1e-3f) return false;
        f.ax = ex / w;
        f.ay = ey / h;
        f.half = {w * 0.5f, h * 0.5f};
        f.center = bl + (ex + ey) * 0.5f;
        Rect r = rt.rect();
        scale = r.height > 1e-3f ? h / r.height : (r.width > 1e-3f ? w / r.width : 1.0f);
        return true;
    }

    void DrawImage(Image& image, const Frame& f, glm::vec4 color) {
        FillSpec fill = MakeFill(image);
        if (fill.method > 0.0f && fill.amount <= 0.0f) return;
        if (!image.sprite) {
            Shape(f, {0, 0}, f.half, 0, 0, 0, color, fill);
            return;
        }
        if (DrawShape(image.sprite->name, f, color, fill)) return;
        Frame g = f;
        if (image.preserveAspect && image.sprite->size.x > 0 && image.sprite->size.y > 0) {
            float aspect = image.sprite->size.x / image.sprite->size.y;
            if (g.half.x / g.half.y > aspect)
                g.half.x = g.half.y * aspect;
            else
                g.half.y = g.half.x / aspect;
        }
        // Turned: neither side along the screen's axes.
        const bool turned = std::abs(g.ax.x * g.ax.y) > 1e-4f;
        Picture(g, textures.Get(image.sprite->name, 2.0f * g.half, turned), g.half, color, {0, 0, 1, 1},
                fill);
    }

    void DrawRaw(RawImage& raw, const Frame& f, glm::vec4 color) {
        if (raw.texture.empty()) {
            Shape(f, {0, 0}, f.half, 0, 0, 0, color);
            return;
        }
        Picture(f, textures.Get(raw.texture), f.half, color, raw.uvRect, {});
    }

    struct PendingLabel {
        std::string key;
        TextLayout layout;
        float scale = 1.0f;
        glm::vec2 phase{0.0f};  // where the anchor falls within a screen pixel
        glm::vec3 color{1.0f};
        glm::vec4 outlineColor{0.0f};
    };
    // The named shapes, and the layers of the one being drawn.
    UiShapes shapes;
    std::vector<ShapeLayer> shapeLayers;
    std::vector<Box> shapeCovers;
    LabelCache labels;
    std::vector<PendingLabel> pendingLabels;
    GLuint labelFramebuffer = 0;
    GLuint labelCanvas = 0;
    glm::ivec2 labelCanvasSize{0};

    // Attaches a canvas at least `size` big to the bound label framebuffer. It grows to fit, unless
    // that would make it much bigger than any one label may be.
    bool AttachLabelCanvas(glm::ivec2 size) {
        if (size.x > labelCanvasSize.x || size.y > labelCanvasSize.y || !labelCanvas) {
            glm::ivec2 grown = glm::max(size, labelCanvasSize);
            if (std::size_t(grown.x) * std::size_t(grown.y) > 2 * LabelCache::kMaxLabelTexels) grown = size;
            if (!labelCanvas) glGenTextures(1, &labelCanvas);
            glBindTexture(GL_TEXTURE_2D, labelCanvas);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, grown.x, grown.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            labelCanvasSize = grown;
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, labelCanvas, 0);
        }
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    void DrawText(Text& text, const Frame& f, glm::vec4 color, float elementScale) {
        if (color.a <= 0.0f) return;
        std::optional<TextLayout> laid = TextLayout::Lay(text, f.half, elementScale, fonts);
        if (!laid) return;
        TextLayout& layout = *laid;
        const float s = layout.scale;
        const glm::vec2 anchor = layout.anchor;
        // Shown smaller than the atlas, a label is made at the size it is shown and on the screen's
        // pixel grid, so drawing it samples each texel at its centre and looks as the glyphs would.
        // Shown larger, it is made at the atlas's resolution, the most the glyphs have.
        const float scale = std::min(s, 1.0f);
        glm::vec2 phase(0.0f);
        const bool upright =
            std::abs(f.ax.y) < 1e-6f && std::abs(f.ay.x) < 1e-6f && f.ax.x > 0.0f && f.ay.y > 0.0f;
        if (s < 1.0f && upright) phase = glm::fract(glm::round((f.center + anchor) * 16.0f) / 16.0f);
        const std::string key = LabelKey(text, layout, scale, phase, glm::vec3(color), text.outlineColor);
        if (const LabelCache::Label* label = labels.Find(key)) {
            // Made on the pixel grid, it is drawn on it (moved by at most a 32nd of a pixel) and each
            // pixel shows its texel as it is, with the cheapest sampling there is.
            const bool onGrid = s < 1.0f && upright;
            const glm::vec2 at = f.center + anchor;
            const glm::vec2 snap = onGrid ? glm::round(at * 16.0f) / 16.0f - at : glm::vec2(0.0f);
            UseTexture(label->texture, onGrid);
            // There its clear border, kept for filtering, shows nothing and is left out.
            const glm::vec2 border = onGrid ? glm::vec2(kLabelBorderTexels) : glm::vec2(0.0f);
            const glm::vec2 size(label->size);
            const glm::vec2 lo = label->origin + border / label->scale;
            const glm::vec2 hi = label->origin + (size - border) / label->scale;
            const glm::vec2 inset = border / size;
            // Its texels run bottom-up, as drawn.
            Quad(f, anchor + snap + lo * s, anchor + snap + hi * s, {inset.x, 1.0f - inset.y},
                 {1.0f - inset.x, inset.y}, glm::vec4(color.a), {0, 0}, {f.half, 0, 0}, {0.0f, 0, 0, 0}, {});
            return;
        }
        const glm::vec4 outlineColor =
            Premultiply({glm::vec3(text.outlineColor), text.outlineColor.a * color.a});
        EmitText(layout, std::max(1.0f / s, layout.outline * 0.7f), color, outlineColor,
                 [&](GLuint texture, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi, glm::vec4 c,
                     float mode) {
                     UseTexture(texture);
                     Quad(f, anchor + lo * s, anchor + hi * s, uvLo, uvHi, c, {0, 0}, {f.half, 0, 0},
                          {mode, 0, 0, 0}, {});
                 });
        if (labels.Request(key))
            pendingLabels.push_back(
                {key, std::move(layout), scale, phase, glm::vec3(color), text.outlineColor});
    }

    // Every quad of a text in its own units, layer by layer: the outline's soft shadow `drop` units
    // below, the outline, then the letters and emoji. `color` and `outlineColor` are the text's
    // colour (straight) and the outline's (premultiplied).
    template <class Emit>
    void EmitText(const TextLayout& t, float drop, glm::vec4 color, glm::vec4 outlineColor, Emit&& emit) {
        for (int pass = t.outline > 0 ? -1 : 1; pass < 2; ++pass)
            for (const TextLine& l : t.lines)
                for (size_t i = l.begin; i < l.end; ++i) {
                    const TextPiece& p = t.pieces[i];
                    if (p.emoji) {
                        if (pass != 1) continue;
                        const glm::vec2 lo(p.pen.x, p.pen.y - t.emojiDrop);
                        emit(textures.Get("emoji:" + p.utf8), lo,
                             lo + glm::vec2(t.EmojiWidth(), t.emojiHeight), glm::vec2(0.0f), glm::vec2(1.0f),
                             Premultiply({1.0f, 1.0f, 1.0f, color.a}), 0.0f);
                        continue;
                    }
                    const Glyph* g = fonts.GetGlyph(t.style, p.cp, pass < 1 ? t.outline : 0);
                    if (!g || g->size.x <= 0.0f) continue;
                    glm::vec2 lo(p.pen.x + g->bearing.x, p.pen.y + g->bearing.y - g->size.y);
                    if (pass < 0) lo.y -= drop;
                    const glm::vec4 c = pass == 0 ? outlineColor
                                        : pass < 0
                                            ? outlineColor * 0.35f
                                            : Premultiply(glm::vec4(glm::vec3(color) * glm::vec3(p.color),
                                                                    color.a * p.color.a));
                    emit(textures.GlyphPage(g->page), lo, lo + g->size, g->uvMin, g->uvMax, c, 1.0f);
                }
    }

    // Everything that decides a label's picture: its characters, face, outline, alignment, line
    // breaks, resolution, place within a pixel and colours (alpha aside: a fading label is its
    // picture, dimmed).
    static std::string LabelKey(const Text& text, const TextLayout& t, float scale, glm::vec2 phase,
                                glm::vec3 color, glm::vec4 outlineColor) {
        std::string key;
        key.reserve(text.text.size() + 24 + 8 * t.lines.size());
        const auto put = [&key](auto v) { key.append(reinterpret_cast<const char*>(&v), sizeof(v)); };
        const auto byte = [](float v) {
            return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
        };
        put(static_cast<unsigned char>(t.style));
        put(static_cast<unsigned char>(text.richText));
        put(static_cast<unsigned char>(t.column));
        put(t.outline);
        put(scale);
        put(phase);
        for (int i = 0; i < 3; ++i)
            put(byte(color[i]));
        for (int i = 0; i < 4; ++i)
            put(byte(outlineColor[i]));
        for (const TextLine& l : t.lines) {
            put(static_cast<std::uint32_t>(l.begin));
            put(static_cast<std::uint32_t>(l.end));
        }
        key += '|';
        key += text.text;
        return key;
    }

    // Composes the labels asked for on two frames running into their textures. Done after the
    // frame's drawing, so the switch of framebuffer does not hold up this frame, and the label is
    // ready when the next frame samples it.
    //
    // A label is composed on a canvas texture and copied into its own. The software rasteriser
    // holds on to the scene that drew into a texture long after it is done, and sampling a texture
    // such a scene drew into makes every later draw of it wait for all drawing queued so far.
    // A label's texture is never drawn into, so showing it never waits.
    void MakeLabels() {
        if (pendingLabels.empty()) return;
        Submit();
        countsStats = false;
        GLint previous = 0;
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glGetIntegerv(GL_VIEWPORT, viewport);
        const glm::vec2 screenBefore = screen;
        if (!labelFramebuffer) glGenFramebuffers(1, &labelFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, labelFramebuffer);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        for (const PendingLabel& job : pendingLabels) {
            const TextLayout& t = job.layout;
            const glm::vec4 color(job.color, 1.0f);
            const glm::vec4 outlineColor = Premultiply(job.outlineColor);
            const float drop = std::max(1.0f / job.scale, t.outline * 0.7f);
            glm::vec2 lo(1e30f), hi(-1e30f);
            EmitText(t, drop, color, outlineColor,
                     [&](GLuint, glm::vec2 a, glm::vec2 b, glm::vec2, glm::vec2, glm::vec4, float) {
                         lo = glm::min(lo, a);
                         hi = glm::max(hi, b);
                     });
            if (lo.x > hi.x || lo.y > hi.y) continue;
            // The corner texel's edge on a whole screen pixel (see the phase).
            const glm::vec2 corner = glm::floor(lo * job.scale - kLabelBorderTexels + job.phase) - job.phase;
            const glm::ivec2 size(glm::ceil(hi * job.scale + kLabelBorderTexels - corner));
            const glm::vec2 origin = corner / job.scale;
            const LabelCache::Label* label = labels.Add(job.key, size, origin, job.scale);
            if (!label) continue;
            if (!AttachLabelCanvas(size)) continue;
            glViewport(0, 0, size.x, size.y);
            glScissor(0, 0, size.x, size.y);
            glEnable(GL_SCISSOR_TEST);
            glClear(GL_COLOR_BUFFER_BIT);
            glDisable(GL_SCISSOR_TEST);
            screen = glm::vec2(size);
            current = {};
            const Frame texels;
            EmitText(t, drop, color, outlineColor,
                     [&](GLuint texture, glm::vec2 a, glm::vec2 b, glm::vec2 uvLo, glm::vec2 uvHi,
                         glm::vec4 c, float mode) {
                         UseTexture(texture);
                         Quad(texels, (a - origin) * job.scale, (b - origin) * job.scale, uvLo, uvHi, c,
                              {0, 0}, {0, 0, 0, 0}, {mode, 0, 0, 0}, {});
                     });
            Submit();
            glBindTexture(GL_TEXTURE_2D, label->texture);
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, size.x, size.y);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        screen = screenBefore;
        current = {};
        pendingLabels.clear();
        countsStats = true;
    }

    // The tint a button's transition puts on this graphic.
    static glm::vec4 TintFor(const Graphic& graphic, const std::vector<const Button*>& buttons) {
        glm::vec4 tint(1.0f);
        for (const Button* b : buttons)
            if (b->TransitionGraphic() == &graphic) tint *= b->CurrentTint();
        return tint;
    }

    void Walk(Transform& t, Squash squash, std::vector<const Button*>& buttons, glm::vec2 toPixels) {
        GameObject& o = t.gameObject();
        if (!o.activeSelf()) return;
        size_t buttonMark = buttons.size();
        RectTransform* rt = o.GetComponent<RectTransform>();
        if (Button* b = o.GetComponent<Button>(); b && b->isActiveAndEnabled()) {
            buttons.push_back(b);
            float k = b->CurrentScale();
            if (rt && std::abs(k - 1.0f) > 1e-4f) {
                auto c = rt->GetScreenCorners();
                squash = squash.Inner((c[0] + c[2]) * 0.5f, k);
            }
        }
        if (rt) {
            Frame f;
            float scale = 1.0f;
            if (MakeFrame(*rt, squash, toPixels, f, scale)) {
                frameScale = scale;
                if (auto* image = o.GetComponent<Image>(); image && image->enabled())
                    DrawImage(*image, f, image->color * TintFor(*image, buttons));
                if (auto* raw = o.GetComponent<RawImage>(); raw && raw->enabled())
                    DrawRaw(*raw, f, raw->color * TintFor(*raw, buttons));
                if (auto* text = o.GetComponent<Text>(); text && text->enabled())
                    DrawText(*text, f, text->color * TintFor(*text, buttons), scale);
            }
        }
        for (Transform* child : t.children())
            Walk(*child, squash, buttons, toPixels);
        buttons.resize(buttonMark);
    }
};

UiRenderer::UiRenderer(TextureCache& textures, FontLibrary& fonts)
    : impl_(std::make_unique<Impl>(textures, fonts)) {}

UiRenderer::~UiRenderer() = default;

std::size_t UiRenderer::cachedLabels() const {
    return impl_->labels.count();
}

const UiRenderer::Stats& UiRenderer::stats() const {
    return impl_->stats;
}

UiShapes& UiRenderer::shapes() {
    return impl_->shapes;
}

const UiShapes& UiRenderer::shapes() const {
    return impl_->shapes;
}

void UiRenderer::Draw(Scene& scene, glm::ivec2 framebufferSize) {
    Draw(scene, Viewport::Whole(framebufferSize));
}

void UiRenderer::Draw(Scene& scene, const Viewport& area) {
    Impl& m = *impl_;
    const glm::ivec2 framebufferSize = area.size;
    if (framebufferSize.x <= 0 || framebufferSize.y <= 0) return;
    m.Init();
    m.stats = {};
    m.labels.BeginFrame();
    // The canvases in the order the pointer finds them, so what is drawn on top is what a touch
    // reaches, and without a walk of the whole scene each frame.
    const UiInput* input = scene.FindSystem<UiInput>();
    const std::vector<Canvas*> canvases = input ? input->CanvasesInDrawOrder() : std::vector<Canvas*>{};
    if (canvases.empty()) {
        m.labels.EndFrame();
        return;
    }

    glViewport(area.origin.x, area.origin.y, framebufferSize.x, framebufferSize.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m.screen = glm::vec2(framebufferSize);
    m.current = {};
    m.batchVariant = -1;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    m.batchTexture = 0;
    m.batchNearest = false;
    for (Canvas* canvas : canvases) {
        canvas->ApplyScreen();
        glm::vec2 screen = canvas->screenSize();
        glm::vec2 toPixels(framebufferSize.x / std::max(1.0f, screen.x),
                           framebufferSize.y / std::max(1.0f, screen.y));
        std::vector<const Button*> buttons;
        m.Walk(canvas->transform(), Squash{}, buttons, toPixels);
    }
    m.Submit();
    m.MakeLabels();
    m.labels.EndFrame();
    if (m.samplerBound) glBindSampler(0, 0);
    m.samplerBound = false;
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace tf
