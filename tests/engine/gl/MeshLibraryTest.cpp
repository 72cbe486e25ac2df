#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/render/gl/MeshLibrary.h"

namespace {

using tf::MeshKind;
using tf::MeshLibrary;

struct KindCase {
    MeshKind kind;
    const char* name;
    bool closed;
};
const KindCase kKinds[] = {
    {MeshKind::Cube, "Cube", true},         {MeshKind::RoundedCube, "RoundedCube", true},
    {MeshKind::Sphere, "Sphere", true},     {MeshKind::Capsule, "Capsule", true},
    {MeshKind::Cylinder, "Cylinder", true}, {MeshKind::Plane, "Plane", false},
    {MeshKind::Quad, "Quad", false},        {MeshKind::Cone, "Cone", true},
};

// The surface point of a vertex for a mesh of this scale (rounded meshes hang off their corners).
glm::vec3 SurfacePoint(const tf::MeshVertex& v, const glm::vec3& round, const glm::vec3& scale) {
    return (v.position * (1.0f - 2.0f * round) + v.normal * round) * scale;
}

}  // namespace

TEST(MeshLibrary, EveryKindHasSensibleCountsUnitNormalsAndFitsTheUnitCube) {
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        const tf::MeshData mesh = MeshLibrary::Build(c.kind);
        ASSERT_GE(mesh.vertices.size(), 4u);
        ASSERT_GE(mesh.indices.size(), 6u);
        EXPECT_LT(mesh.vertices.size(), 2000u);
        EXPECT_EQ(mesh.indices.size() % 3, 0u);
        EXPECT_EQ(mesh.rounded, c.kind == MeshKind::RoundedCube || c.kind == MeshKind::Capsule);
        const glm::vec3 round = MeshLibrary::RoundFactors(c.kind, glm::vec3(1.0f));
        for (auto i : mesh.indices)
            ASSERT_LT(i, mesh.vertices.size());
        for (const tf::MeshVertex& v : mesh.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            const glm::vec3 p = SurfacePoint(v, round, glm::vec3(1.0f));
            EXPECT_LE(std::abs(p.x), 0.5f + 1e-4f);
            EXPECT_LE(std::abs(p.y), 0.5f + 1e-4f);
            EXPECT_LE(std::abs(p.z), 0.5f + 1e-4f);
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.x, 1.0f);
        }
    }
}

TEST(MeshLibrary, TrianglesWindOutwardUnderAnyScale) {
    const glm::vec3 scales[] = {glm::vec3(1.0f), glm::vec3(14.0f, 0.8f, 0.8f), glm::vec3(0.1f, 0.4f, 0.1f)};
    for (const KindCase& c : kKinds) {
        const tf::MeshData mesh = MeshLibrary::Build(c.kind);
        for (const glm::vec3& scale : scales) {
            SCOPED_TRACE(std::string(c.name) + " scale.x " + std::to_string(scale.x));
            const glm::vec3 round = MeshLibrary::RoundFactors(c.kind, scale);
            int wrong = 0, inward = 0;
            for (size_t t = 0; t < mesh.indices.size(); t += 3) {
                const auto& a = mesh.vertices[mesh.indices[t]];
                const auto& b = mesh.vertices[mesh.indices[t + 1]];
                const auto& d = mesh.vertices[mesh.indices[t + 2]];
                const glm::vec3 pa = SurfacePoint(a, round, scale), pb = SurfacePoint(b, round, scale),
                                pd = SurfacePoint(d, round, scale);
                const glm::vec3 n = glm::cross(pb - pa, pd - pa);
                // A capsule as short as it is thick has no side: its side triangles collapse.
                if (glm::dot(n, n) < 1e-14f) continue;
                // Normals of a scaled mesh turn by the inverse scale.
                const glm::vec3 expected = (a.normal + b.normal + d.normal) / scale;
                if (glm::dot(n, expected) <= 0.0f) ++wrong;
                if (c.closed && glm::dot(n, (pa + pb + pd) / 3.0f) <= 0.0f) ++inward;
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(inward, 0);
        }
    }
}

TEST(MeshLibrary, RoundedShapesStayRoundWhenStretched) {
    // A long wall keeps the same bevel in world units along all its edges.
    {
        const glm::vec3 scale(14.0f, 0.8f, 0.8f);
        const glm::vec3 round = MeshLibrary::RoundFactors(MeshKind::RoundedCube, scale);
        const float bevel = MeshLibrary::BevelRadius(scale);
        EXPECT_GT(bevel, 0.05f);
        const tf::MeshData mesh = MeshLibrary::Build(MeshKind::RoundedCube);
        for (const tf::MeshVertex& v : mesh.vertices) {
            const glm::vec3 p = SurfacePoint(v, round, scale);
            const glm::vec3 inner = 0.5f * scale - glm::vec3(bevel);
            // Every point lies on a ball of the bevel's radius around its corner of the inner box,
            // measured along the directions where it leaves that box.
            const glm::vec3 out = glm::max(glm::abs(p) - inner, glm::vec3(0.0f));
            EXPECT_NEAR(glm::length(out), bevel, 1e-4f) << p.x << " " << p.y << " " << p.z;
        }
    }
    // A thin, long limb: caps of its own radius, the full length end to end.
    {
        const glm::vec3 scale(0.14f, 0.8f, 0.14f);
        const glm::vec3 round = MeshLibrary::RoundFactors(MeshKind::Capsule, scale);
        const tf::MeshData mesh = MeshLibrary::Build(MeshKind::Capsule);
        float top = -1.0f;
        for (const tf::MeshVertex& v : mesh.vertices) {
            const glm::vec3 p = SurfacePoint(v, round, scale);
            top = std::max(top, p.y);
            const glm::vec3 capCentre(0.0f, v.position.y > 0 ? 0.4f - 0.07f : -0.4f + 0.07f, 0.0f);
            EXPECT_NEAR(glm::length(p - capCentre), 0.07f, 1e-4f);
        }
        EXPECT_NEAR(top, 0.4f, 1e-4f);
    }
}

TEST(MeshLibrary, QuadFacesTheViewerLookingAlongPlusZWithThePictureUpright) {
    const tf::MeshData quad = MeshLibrary::Build(MeshKind::Quad);
    for (const tf::MeshVertex& v : quad.vertices) {
        EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
        // Top-left of the picture at the viewer's top-left (+y up, -x left).
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x + 0.5f);
        EXPECT_FLOAT_EQ(v.uv.y, 0.5f - v.position.y);
    }
}

// A rounded cube's sides split its triangles, and a side the draw leaves out has no triangle that
// GL would draw: seen from anywhere, through any turn and stretch of the mesh, every triangle of it
// faces away from the eye in the world. Board tiles seen from the play camera leave out their
// bottom and far side; seen from below, a sinking tile's bottom is kept.
TEST(MeshLibrary, SidesLeftOutOfARoundedCubeNeverFaceTheEye) {
    const glm::mat4 models[] = {
        glm::scale(glm::mat4(1.0f), glm::vec3(1.8f)),
        glm::scale(glm::translate(glm::mat4(1.0f), {3.0f, -0.4f, 2.0f}), {14.0f, 0.8f, 0.8f}),
        glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), {-1.0f, 5.0f, 9.0f}), 0.7f,
                               glm::normalize(glm::vec3(1.0f, 2.0f, 0.5f))),
                   {3.6f, 3.6f, 0.4f}),
        glm::scale(glm::rotate(glm::mat4(1.0f), 2.4f, glm::vec3(0.0f, 1.0f, 0.0f)), {0.3f, 0.06f, 0.2f}),
    };
    std::vector<glm::vec3> eyes;
    for (int i = 0; i < 400; ++i) {
        // A spread of directions and distances, some close to the surface.
        const float a = 2.399963f * float(i), z = 1.0f - 2.0f * (float(i) + 0.5f) / 400.0f;
        const float across = std::sqrt(1.0f - z * z);
        eyes.push_back(glm::vec3(across * std::cos(a), z, across * std::sin(a)) *
                       (0.9f + 0.35f * float(i % 7) * float(i % 7)));
    }
    int leftOut = 0;
    for (const MeshLibrary::Detail detail : {MeshLibrary::Detail::Full, MeshLibrary::Detail::Low}) {
        const tf::MeshData mesh = MeshLibrary::Build(MeshKind::RoundedCube, detail);
        ASSERT_EQ(mesh.sideStarts.size(), std::size_t(tf::kSideCount + 1));
        EXPECT_EQ(mesh.sideStarts.front(), 0u);
        EXPECT_EQ(mesh.sideStarts.back(), mesh.indices.size());
        const tf::SideTriangles sides = MeshLibrary::Sides(MeshKind::RoundedCube, detail);
        for (const glm::mat4& model : models) {
            const glm::vec3 scale(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2])));
            const glm::vec3 round = MeshLibrary::RoundFactors(MeshKind::RoundedCube, scale);
            for (const glm::vec3& offset : eyes) {
                const glm::vec3 eye =
                    glm::vec3(model[3]) + offset * glm::max(scale.x, glm::max(scale.y, scale.z));
                const glm::vec3 local = glm::vec3(glm::inverse(model) * glm::vec4(eye, 1.0f));
                const std::uint8_t drawn = tf::SidesFacing(sides, local, round);
                for (int s = 0; s < tf::kSideCount; ++s) {
                    if (drawn & (1 << s)) continue;
                    ++leftOut;
                    for (std::size_t i = mesh.sideStarts[s]; i < mesh.sideStarts[s + 1]; i += 3) {
                        glm::vec3 w[3];
                        for (int k = 0; k < 3; ++k) {
                            const tf::MeshVertex& v = mesh.vertices[mesh.indices[i + k]];
                            w[k] =
                                glm::vec3(model * glm::vec4(SurfacePoint(v, round, glm::vec3(1.0f)), 1.0f));
                        }
                        ASSERT_LE(glm::dot(glm::cross(w[1] - w[0], w[2] - w[0]), eye - w[0]), 1e-6f)
                            << "side " << s << " triangle " << (i - mesh.sideStarts[s]) / 3;
                    }
                }
            }
        }
    }
    EXPECT_GT(leftOut, 1000);

    // A tile of the board and the play camera, up and in front; then the eye below the board.
    const tf::SideTriangles low = MeshLibrary::Sides(MeshKind::RoundedCube, MeshLibrary::Detail::Low);
    const glm::vec3 tileRound = MeshLibrary::RoundFactors(MeshKind::RoundedCube, glm::vec3(1.8f));
    const glm::vec3 fromPlay = glm::vec3(2.0f, 19.0f, -17.0f) / 1.8f;
    constexpr std::uint8_t kBottom = 1 << 3, kFar = 1 << 4;
    const std::uint8_t inPlay = tf::SidesFacing(low, fromPlay, tileRound);
    EXPECT_EQ(inPlay & (kBottom | kFar), 0);
    EXPECT_NE(inPlay & (1 << 2), 0) << "the top";
    EXPECT_NE(inPlay & (1 << 5), 0) << "the near side";
    EXPECT_NE(tf::SidesFacing(low, glm::vec3(0.2f, -6.0f, -3.0f), tileRound) & kBottom, 0);
}
