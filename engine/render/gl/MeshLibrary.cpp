/*
 * Builds the unit meshes as vertices and 16-bit indices, and uploads every kind at every detail
 * once, in the constructor. The shape functions lay out rows of vertices and leave the joining to
 * a shared builder, which turns each triangle to face along its normals, so they need not care
 * about winding. Rounded shapes store inner box corners and normals instead of surface points.
 * Only the rounded cube marks where its sides begin; the upload uses those marks to append a run
 * of indices for each mask of sides.
 */
#include "engine/render/gl/MeshLibrary.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/constants.hpp>

#include "engine/render/MeshRounding.h"

namespace tf {

namespace {

constexpr float kPi = glm::pi<float>();
// Rounding used only to orient triangles of rounded meshes (their corners alone are degenerate).
constexpr float kProbeRound = 0.2f;

// With the probe rounding a flat face stays on the unit cube: 0.5 * 0.6 + 1 * 0.2 = 0.5 along its
// normal.
glm::vec3 Surface(const MeshVertex& v, bool rounded) {
    return rounded ? v.position * (1.0f - 2.0f * kProbeRound) + v.normal * kProbeRound : v.position;
}

// Gathers one mesh. Vertices must be added before the triangles that name them, and Take moves the
// mesh out, so it comes last.
class Builder {
  public:
    explicit Builder(bool rounded) { mesh_.rounded = rounded; }

    // The normal may have any length but zero, which cannot be normalized. The returned index is
    // 16 bits wide, which limits a mesh to 65536 vertices.
    std::uint16_t Add(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        mesh_.vertices.push_back({p, glm::normalize(n), uv});
        return static_cast<std::uint16_t>(mesh_.vertices.size() - 1);
    }

    // Emits a triangle facing outward (along its vertices' normals); degenerate ones are dropped.
    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const auto& va = mesh_.vertices[a];
        const auto& vb = mesh_.vertices[b];
        const auto& vc = mesh_.vertices[c];
        const glm::vec3 pa = Surface(va, mesh_.rounded);
        const glm::vec3 cr = glm::cross(Surface(vb, mesh_.rounded) - pa, Surface(vc, mesh_.rounded) - pa);
        // The squared cross product is compared, so this drops triangles whose doubled area is
        // under 1e-7. That catches the collapsed ones at a sphere's poles, where a whole row
        // shares one point but for float error in the sine.
        if (glm::dot(cr, cr) < 1e-14f) return;
        const bool outward = glm::dot(cr, va.normal + vb.normal + vc.normal) >= 0.0f;
        mesh_.indices.insert(mesh_.indices.end(), {a, outward ? b : c, outward ? c : b});
    }

    // Corners go round the quad in either direction. Each half is tested by itself, so a quad with
    // one collapsed edge still yields its other triangle.
    void Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // Joins rows of vertices (each `columns` long, laid out one after another) into quads.
    void Grid(std::uint16_t first, int rows, int columns) {
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < columns; ++c) {
                // With first = 10 and 3 columns, row 1, column 2 is vertex 10 + 3 + 2 = 15.
                const auto at = [&](int rr, int cc) {
                    return static_cast<std::uint16_t>(first + rr * columns + cc);
                };
                Quad(at(r, c), at(r + 1, c), at(r + 1, c + 1), at(r, c + 1));
            }
    }

    std::uint16_t Count() const { return static_cast<std::uint16_t>(mesh_.vertices.size()); }
    // Marks where the next side's triangles begin.
    void BeginSide() { mesh_.sideStarts.push_back(mesh_.indices.size()); }
    MeshData Take() { return std::move(mesh_); }

  private:
    MeshData mesh_;
};

struct Face {
    glm::vec3 n, t1, t2;  // cross(t1, t2) == n
};
// BuildRoundedCube marks its sides in this order, so reordering the faces would change which side
// each bit of a mask stands for.
constexpr Face kFaces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

int Pick(MeshLibrary::Detail detail, int full, int low, int tiny) {
    return detail == MeshLibrary::Detail::Full ? full : detail == MeshLibrary::Detail::Low ? low : tiny;
}

// Faces share no vertices, because each corner needs a different normal and uv per face: 24
// vertices and 36 indices in all.
MeshData BuildCube() {
    Builder b(false);
    for (const Face& f : kFaces) {
        const std::uint16_t first = b.Count();
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                b.Add(0.5f * f.n + (i - 0.5f) * f.t1 + (j - 0.5f) * f.t2, f.n, {float(j), float(1 - i)});
        b.Grid(first, 2, 2);
    }
    return b.Take();
}

// Each face carries its flat middle, half of each edge's bevel and its share of the corners
// (a cube-sphere split of the rounding), so neighbouring faces meet on shared positions.
// Fewer than one bevel step per half edge would lose the rounding, so Low and Tiny share one.
MeshData BuildRoundedCube(bool low) {
    const int steps = low ? 1 : 2;  // bevel segments per half edge (45 degrees)
    // Each end of an edge takes steps + 1 lines. With 2 steps the six angles are -45, -22.5, 0, 0,
    // 22.5 and 45 degrees; the two zero lines hang from opposite corners and span the flat middle.
    // The arrays below have room for up to 3 steps.
    const int lines = 2 * steps + 2;
    Builder b(true);
    float tangent[8];
    float corner[8];
    for (int j = 0; j < lines; ++j) {
        const bool negative = j <= steps;
        const float angle =
            negative ? -0.25f * kPi * float(steps - j) / steps : 0.25f * kPi * float(j - steps - 1) / steps;
        tangent[j] = std::tan(angle);
        corner[j] = negative ? -0.5f : 0.5f;
    }
    for (const Face& f : kFaces) {
        const std::uint16_t first = b.Count();
        b.BeginSide();
        for (int i = 0; i < lines; ++i)
            for (int j = 0; j < lines; ++j) {
                // At 45 degrees the tangent is 1, so the +x face ends on the direction (1, 1, 0),
                // just where the +y face ends too. That shared normal and the shared inner corner
                // close the seam.
                const glm::vec3 n = f.n + tangent[i] * f.t1 + tangent[j] * f.t2;
                const glm::vec3 c = 0.5f * f.n + corner[i] * f.t1 + corner[j] * f.t2;
                b.Add(c, n, {float(j) / (lines - 1), 1.0f - float(i) / (lines - 1)});
            }
        b.Grid(first, lines, lines);
    }
    // A closing mark after the last face, so that side s is always the range from mark s to mark s
    // + 1.
    b.BeginSide();
    return b.Take();
}

// Unit direction at angle phi down from +y and theta round the y axis, starting at +x and turning
// towards +z.
glm::vec3 Ring(float phi, float theta) {
    return {std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
}

MeshData BuildSphere(MeshLibrary::Detail detail) {
    const int stacks = Pick(detail, 9, 5, 4), slices = Pick(detail, 14, 8, 6);
    Builder b(false);
    // The last column repeats the first one's place with u = 1; sharing the vertices would run the
    // texture backwards across the final slice.
    for (int i = 0; i <= stacks; ++i)
        for (int j = 0; j <= slices; ++j) {
            const glm::vec3 n = Ring(kPi * i / stacks, 2.0f * kPi * j / slices);
            b.Add(0.5f * n, n, {float(j) / slices, float(i) / stacks});
        }
    b.Grid(0, stacks + 1, slices + 1);
    return b.Take();
}

// Two hemispheres hanging from the ends of the inner segment, joined by the side between
// the two equator rings.
MeshData BuildCapsule(MeshLibrary::Detail detail) {
    const int halfStacks = Pick(detail, 4, 2, 1), slices = Pick(detail, 14, 8, 6);
    Builder b(true);
    // Full has 4 stacks per half, so 10 rings: 0 to 4 go from the pole to 90 degrees and 5 to 9
    // from 90 to 180. Rings 4 and 5 have the same normals but hang from opposite ends, and the
    // quads between them are the straight side.
    const int rings = 2 * (halfStacks + 1);
    for (int r = 0; r < rings; ++r) {
        const bool top = r <= halfStacks;
        const float phi =
            top ? 0.5f * kPi * r / halfStacks : 0.5f * kPi * (1.0f + float(r - halfStacks - 1) / halfStacks);
        for (int j = 0; j <= slices; ++j) {
            const glm::vec3 n = Ring(phi, 2.0f * kPi * j / slices);
            b.Add({0.0f, top ? 0.5f : -0.5f, 0.0f}, n, {float(j) / slices, float(r) / (rings - 1)});
        }
    }
    b.Grid(0, rings, slices + 1);
    return b.Take();
}

// The rim gets vertices of its own, since its normals point along y while those of the side point
// outward. The uv circle touches the edges of the picture.
void Disc(Builder& b, float y, float sign, int slices) {
    const std::uint16_t centre = b.Add({0.0f, y, 0.0f}, {0.0f, sign, 0.0f}, {0.5f, 0.5f});
    const std::uint16_t first = b.Count();
    for (int j = 0; j <= slices; ++j) {
        const float t = 2.0f * kPi * j / slices;
        b.Add({0.5f * std::cos(t), y, 0.5f * std::sin(t)}, {0.0f, sign, 0.0f},
              {0.5f + 0.5f * std::cos(t), 0.5f + 0.5f * std::sin(t)});
    }
    for (int j = 0; j < slices; ++j)
        b.Triangle(centre, static_cast<std::uint16_t>(first + j), static_cast<std::uint16_t>(first + j + 1));
}

MeshData BuildCylinder(MeshLibrary::Detail detail) {
    const int slices = Pick(detail, 24, 8, 6);
    Builder b(false);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j <= slices; ++j) {
            const float t = 2.0f * kPi * j / slices;
            const glm::vec3 n(std::cos(t), 0.0f, std::sin(t));
            b.Add(0.5f * n + glm::vec3(0.0f, i == 0 ? 0.5f : -0.5f, 0.0f), n, {float(j) / slices, float(i)});
        }
    b.Grid(0, 2, slices + 1);
    Disc(b, 0.5f, 1.0f, slices);
    Disc(b, -0.5f, -1.0f, slices);
    return b.Take();
}

MeshData BuildCone(MeshLibrary::Detail detail) {
    const int slices = Pick(detail, 24, 8, 6);
    Builder b(false);
    // Each slice has its own apex vertex, with the normal of the slice's middle, because no single
    // normal would suit the tip from all around.
    for (int j = 0; j < slices; ++j) {
        const float t0 = 2.0f * kPi * j / slices, t1 = 2.0f * kPi * (j + 1) / slices, tm = 0.5f * (t0 + t1);
        // Side normal of a cone of radius 0.5 and height 1.
        const auto normal = [](float t) { return glm::vec3(std::cos(t), 0.5f, std::sin(t)); };
        const std::uint16_t apex = b.Add({0.0f, 0.5f, 0.0f}, normal(tm), {0.5f, 0.0f});
        const std::uint16_t a =
            b.Add({0.5f * std::cos(t0), -0.5f, 0.5f * std::sin(t0)}, normal(t0), {float(j) / slices, 1.0f});
        const std::uint16_t c = b.Add({0.5f * std::cos(t1), -0.5f, 0.5f * std::sin(t1)}, normal(t1),
                                      {float(j + 1) / slices, 1.0f});
        b.Triangle(apex, a, c);
    }
    Disc(b, -0.5f, -1.0f, slices);
    return b.Take();
}

MeshData BuildPlane() {
    Builder b(false);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            b.Add({j - 0.5f, 0.0f, 0.5f - i}, {0, 1, 0}, {float(j), float(i)});
    b.Grid(0, 2, 2);
    return b.Take();
}

MeshData BuildQuad() {
    Builder b(false);
    // Row 0 is the picture's top (+y); +x is the viewer's right when looking along +z.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            b.Add({j - 0.5f, 0.5f - i, 0.0f}, {0, 0, -1}, {float(j), float(i)});
    b.Grid(0, 2, 2);
    return b.Take();
}

}  // namespace

// Cube, Plane and Quad ignore the detail. The return after the switch covers a value outside the
// listed kinds, which gets a cube.
MeshData MeshLibrary::Build(MeshKind kind, Detail detail) {
    const bool low = detail != Detail::Full;
    switch (kind) {
        case MeshKind::Cube:
            return BuildCube();
        case MeshKind::RoundedCube:
            return BuildRoundedCube(low);
        case MeshKind::Sphere:
            return BuildSphere(detail);
        case MeshKind::Capsule:
            return BuildCapsule(detail);
        case MeshKind::Cylinder:
            return BuildCylinder(detail);
        case MeshKind::Plane:
            return BuildPlane();
        case MeshKind::Quad:
            return BuildQuad();
        case MeshKind::Cone:
            return BuildCone(detail);
    }
    return BuildCube();
}

float MeshLibrary::BevelRadius(const glm::vec3& meshScale) {
    // The tf:: is needed: inside the class the bare name finds this member and would call it
    // without end. The same holds for RoundFactors below.
    return tf::BevelRadius(meshScale);
}

glm::vec3 MeshLibrary::RoundFactors(MeshKind kind, const glm::vec3& meshScale) {
    return tf::RoundFactors(kind, meshScale);
}

SideTriangles MeshLibrary::Sides(MeshKind kind, Detail detail) {
    SideTriangles sides;
    const MeshData mesh = Build(kind, detail);
    // Written as s + 1 < size so that an empty sideStarts gives no pass, where size - 1 would wrap
    // round to a huge number.
    for (std::size_t s = 0; s + 1 < mesh.sideStarts.size() && s < sides.size(); ++s)
        for (std::size_t i = mesh.sideStarts[s]; i + 2 < mesh.sideStarts[s + 1]; i += 3) {
            SideTriangle t{};
            for (int k = 0; k < 3; ++k) {
                // This is the stored position, so for a rounded cube it is the inner box corner
                // and needs the normal and the rounding to reach the surface.
                t.corner[k] = mesh.vertices[mesh.indices[i + k]].position;
                t.normal[k] = mesh.vertices[mesh.indices[i + k]].normal;
            }
            sides[s].push_back(t);
        }
    return sides;
}

namespace {

// The whole mesh, then for a mesh with sides the triangles of each mask of sides in turn.
std::vector<std::uint16_t> IndexBuffer(const MeshData& data, MeshLibrary::GpuMesh& m) {
    std::vector<std::uint16_t> out = data.indices;
    m.hasSides = data.sideStarts.size() == kSideCount + 1;
    if (!m.hasSides) return out;
    // Mask 5 has bits 0 and 2 set, so its run holds the triangles of sides 0 and 2 back to back;
    // mask 0 has an empty run. The starts count indices, while GL draw calls take a byte offset,
    // twice as much for 16-bit indices.
    for (int mask = 0; mask <= kAllSides; ++mask) {
        m.sidesFirst[mask] = static_cast<int>(out.size());
        for (int s = 0; s < kSideCount; ++s)
            if (mask & (1 << s))
                out.insert(out.end(), data.indices.begin() + static_cast<std::ptrdiff_t>(data.sideStarts[s]),
                           data.indices.begin() + static_cast<std::ptrdiff_t>(data.sideStarts[s + 1]));
        m.sidesCount[mask] = static_cast<int>(out.size()) - m.sidesFirst[mask];
    }
    return out;
}

}  // namespace

MeshLibrary::MeshLibrary() {
    // Kinds run fastest, matching the lookup in Get: i = 10 is kind 2 at detail 1, and 2 + 1 * 8 =
    // 10.
    for (int i = 0; i < kDetailCount * kKindCount; ++i) {
        const MeshData data =
            Build(static_cast<MeshKind>(i % kKindCount), static_cast<Detail>(i / kKindCount));
        GpuMesh& m = meshes_[static_cast<std::size_t>(i)];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vertexBuffer);
        glGenBuffers(1, &m.indexBuffer);
        // Bound before the rest because the vertex array records the index buffer binding and the
        // attribute pointers, each with the vertex buffer bound at that moment.
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        const std::vector<std::uint16_t> indices = IndexBuffer(data, m);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                     indices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
        // Counts the whole mesh only, not the runs per mask that follow it in the buffer, so a
        // plain draw stops before them.
        m.indexCount = static_cast<int>(data.indices.size());
    }
    // Unbound so that a later index buffer binding elsewhere does not replace the one recorded for
    // the last mesh.
    glBindVertexArray(0);
}

MeshLibrary::~MeshLibrary() {
    for (GpuMesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteBuffers(1, &m.indexBuffer);
    }
}

}  // namespace tf
