#include "engine/render/WorldFrontEnd.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "engine/render/MeshRounding.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace tf {

namespace {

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
// How far a receiver's shadow lookups stray from its surface, world units: the offset along its
// normal (0.17 at most) and, beyond that, the filter's reach in texels.
constexpr float kShadowLookupOffset = 0.2f;
constexpr float kShadowLookupTexels = 2.0f;
// Casters smaller than this many shadow-map texels across (eyes, buttons, trinkets) leave a smudge
// the filtering would blur away anyway; leaving them out saves their triangles.
constexpr float kShadowCasterTexels = 3.0f;
// From the shadow map's clip space to its depth, the bias that keeps lit surfaces from
// shadowing themselves.
constexpr float kShadowDepthBias = 0.0008f;
// Tiles and figures first: they cover most of the screen, so the huge far floor and the sky
// behind them fail the early depth test instead of being shaded.
constexpr MeshKind kOpaqueOrder[] = {MeshKind::RoundedCube, MeshKind::Capsule, MeshKind::Sphere,
                                     MeshKind::Cylinder,    MeshKind::Cone,    MeshKind::Plane,
                                     MeshKind::Quad,        MeshKind::Cube};

FrameInstance MakeInstance(const glm::mat4& m, const glm::vec4& color, const glm::vec3& round, float flags) {
    return FrameInstance{m[0], m[1], m[2], m[3], color, glm::vec4(round, flags)};
}

// The planes of a view-projection matrix, for sphere tests (inside when dot >= -radius).
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& vp) {
    const glm::mat4 t = glm::transpose(vp);
    std::array<glm::vec4, 6> p{t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& plane : p)
        plane /= glm::length(glm::vec3(plane));
    return p;
}

bool SphereVisible(const std::array<glm::vec4, 6>& planes, const glm::vec3& c, float r) {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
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

MeshDetail DetailFor(MeshKind kind, float pixels) {
    // A rounded cube curves only along its narrow bevels, so it needs the finer bevel only when it
    // is much bigger on screen than a curved mesh would.
    const float lowPixels = kind == MeshKind::RoundedCube ? kRoundedCubeLowPixels : kLowPixels;
    return pixels < kTinyPixels ? MeshDetail::Tiny : pixels < lowPixels ? MeshDetail::Low : MeshDetail::Full;
}

}  // namespace

WorldFrontEnd::LightBox WorldFrontEnd::InLightView(const glm::mat4& toLight) {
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
// them) and errs towards shading otherwise. A margin grows the receiver by a ball of that radius,
// world units.
bool WorldFrontEnd::CanShade(const LightBox& caster, const LightBox& receiver, float margin) {
    const glm::vec3 gap = caster.centre - receiver.centre;
    if (std::abs(gap.x) > caster.reach.x + receiver.reach.x + margin ||
        std::abs(gap.y) > caster.reach.y + receiver.reach.y + margin)
        return false;
    const auto spread = [&](const glm::vec3& n) {
        float s = margin * glm::length(n);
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

const FramePlan& WorldFrontEnd::Plan(Scene& scene, const WorldView& view, const WorldLighting& lighting,
                                     const ShadowSettings& shadows) {
    Clear();
    PlaceView(scene, view);
    PlaceShadowMap(lighting, shadows);
    PlaceBackground(view, lighting);
    Collect(scene);
    PlaceReceivers();
    KeepCastersThatShadeTheView();
    PlaceShadowArea();
    Pack();
    return plan_;
}

void WorldFrontEnd::Clear() {
    for (auto& v : opaque_)
        v.clear();
    casters_.clear();
    transparent_.clear();
    receivers_.clear();
    shadedBoxes_.clear();
    plan_.instances.clear();
    plan_.casters.clear();
    plan_.opaque.clear();
    plan_.transparent.clear();
    plan_.stats = {};
}

void WorldFrontEnd::PlaceView(const Scene& scene, const WorldView& view) {
    const int width = std::max(view.size.x, 1), height = std::max(view.size.y, 1);
    const Camera* camera = view.camera ? view.camera : Camera::main();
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
    basis_ = glm::mat3_cast(rotation);  // columns: right (+x), up (+y), forward (+z)
    // GL looks down -z with +x to the right: mirror the engine's forward into -z.
    const glm::mat4 viewMatrix = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) *
                                 glm::mat4(glm::transpose(basis_)) * glm::translate(glm::mat4(1.0f), -eye);
    // A picture, drawn top row first, is the screen's view upside down.
    plan_.flipped = view.picture;
    const glm::mat4 projection =
        glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, plan_.flipped ? -1.0f : 1.0f, 1.0f)) *
        glm::perspective(glm::radians(fov), float(width) / float(height), nearPlane, farPlane);
    plan_.eye = eye;
    plan_.viewProj = projection * viewMatrix;
    plan_.inverseViewProj = glm::inverse(plan_.viewProj);
    frustum_ = FrustumPlanes(plan_.viewProj);
    fov_ = fov;
    focalPixels_ = 0.5f * float(height) / std::tan(glm::radians(fov) * 0.5f);
}

void WorldFrontEnd::PlaceShadowMap(const WorldLighting& lighting, const ShadowSettings& shadows) {
    // The shadow map covers a ball around where the view meets the ground.
    const glm::vec3 eye = plan_.eye, forward = basis_[2];
    focus_ = eye + forward * 20.0f;
    if (forward.y < -0.05f) {
        const float t = (shadows.focusHeight - eye.y) / forward.y;
        if (t > 0.0f) focus_ = eye + forward * std::min(t, 200.0f);
    }
    const glm::vec3 sun = glm::normalize(lighting.sunDirection);
    const float radius = std::max(shadows.shadowRadius, 1.0f);
    const glm::vec3 lightUp = std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    lightView_ = glm::lookAt(focus_ - sun * 60.0f, focus_, lightUp);
    plan_.shadows = shadows.shadowMapSize > 0;
    if (plan_.shadows) {
        // Snap the focus to whole texels so shadow edges do not crawl as the camera follows.
        const float texel = 2.0f * radius / float(shadows.shadowMapSize);
        const glm::vec4 origin = lightView_ * glm::vec4(0, 0, 0, 1);
        const glm::vec2 snapped = glm::floor(glm::vec2(origin) / texel) * texel;
        lightView_ =
            glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(origin), 0.0f)) * lightView_;
    }
    plan_.lightViewProj = glm::ortho(-radius, radius, -radius, radius, 1.0f, 120.0f + radius) * lightView_;
    plan_.shadowFromWorld = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 0.5f, 0.5f - kShadowDepthBias)) *
                            glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)) * plan_.lightViewProj;
    casterReach_ = radius * 1.5f;
    shadowTexelsPerUnit_ = float(std::max(shadows.shadowMapSize, 1)) / (2.0f * radius);
    casterMargin_ = kShadowLookupOffset + kShadowLookupTexels / shadowTexelsPerUnit_;
    shadowRadius_ = radius;
    shadowMapSize_ = std::max(shadows.shadowMapSize, 0);
    oneTapTexelPixels_ = shadows.oneTapTexelPixels;
    sharedTapTexelPixels_ = shadows.sharedTapTexelPixels;
}

void WorldFrontEnd::PlaceBackground(const WorldView& view, const WorldLighting& lighting) {
    // Looking down into the void everywhere, the background is the far void's flat colour: the
    // clear paints it and the full-screen background pass is skipped. A picture's own background
    // is flat too.
    const bool intoVoid = AllBelow(plan_.inverseViewProj, -1.0f / kVoidSlope - 0.02f);
    plan_.flatBackground = view.picture || intoVoid;
    plan_.clearColor = view.picture ? view.pictureBackground
                                    : glm::vec4(intoVoid ? lighting.voidFar : lighting.skyHorizon, 1.0f);
}

void WorldFrontEnd::Collect(Scene& scene) {
    stack_.clear();
    for (auto it = scene.roots().rbegin(); it != scene.roots().rend(); ++it)
        stack_.push_back(&(*it)->gameObject());
    while (!stack_.empty()) {
        GameObject* o = stack_.back();
        stack_.pop_back();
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
            AddParticles(*particles, mesh);
        else if (mesh)
            for (const auto& c : o->components())
                if (auto* m = dynamic_cast<MeshRenderer*>(c.get()); m && m->isActiveAndEnabled()) AddMesh(*m);
        const auto& children = o->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack_.push_back(&(*it)->gameObject());
    }
}

void WorldFrontEnd::AddMesh(MeshRenderer& r) {
    const glm::mat4 model =
        glm::scale(glm::translate(r.transform().localToWorldMatrix(), r.meshOffset), r.meshScale);
    const glm::vec3 centre(model[3]);
    const float radius = 0.5f * std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                                          glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                                          glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
    const int kind = static_cast<int>(r.mesh);
    const float depth = glm::dot(centre - plan_.eye, basis_[2]);
    const float pixels = radius * focalPixels_ / std::max(depth, 0.1f);
    const Material& material = r.materials.empty() ? Material{} : r.materials.front();
    const FrameInstance instance =
        MakeInstance(model, material.color, RoundFactors(r.mesh, r.meshScale), 0.0f);
    if (plan_.shadows && r.castShadows && 2.0f * radius * shadowTexelsPerUnit_ >= kShadowCasterTexels &&
        glm::distance(centre, focus_) < casterReach_ + radius) {
        casters_.push_back({kind, instance, InLightView(lightView_ * model)});
    }
    if (!SphereVisible(frustum_, centre, radius)) {
        ++plan_.stats.culled;
        return;
    }
    const bool blended = material.mainTexture || material.color.a < 0.999f;
    const Texture* texture = blended ? material.mainTexture.get() : nullptr;
    const MeshDetail detail = DetailFor(r.mesh, pixels);
    const int list = kind + static_cast<int>(detail) * kKinds;
    const std::uint8_t sides = blended || r.mesh != MeshKind::RoundedCube
                                   ? kAllSides
                                   : SidesTowardsEye(model, detail, glm::vec3(instance.round));
    if (plan_.shadows && r.receiveShadows && pixels >= kShadowReceiverPixels)
        receivers_.push_back(
            {{depth, list, texture, instance, sides}, InLightView(lightView_ * model), blended, radius});
    else if (blended)
        transparent_.push_back({depth, list, texture, instance});
    else
        opaque_[list].push_back({depth, list, nullptr, instance, sides});
}

void WorldFrontEnd::SetRoundedCubeSides(MeshDetail detail, SideTriangles sides) {
    roundedCubeSides_[static_cast<std::size_t>(detail)] = std::move(sides);
}

// The sides are tested in the mesh's own space, where its triangles are; a mirrored mesh would
// wind the other way, so it keeps them all.
std::uint8_t WorldFrontEnd::SidesTowardsEye(const glm::mat4& model, MeshDetail detail,
                                            const glm::vec3& round) const {
    const SideTriangles& sides = roundedCubeSides_[static_cast<std::size_t>(detail)];
    if (sides[0].empty() || glm::determinant(glm::mat3(model)) <= 0.0f) return kAllSides;
    const glm::vec3 eye(glm::inverse(model) * glm::vec4(plan_.eye, 1.0f));
    return SidesFacing(sides, eye, round);
}

// A receiver takes the shadowed shader where some caster can shade it. Where the map's texels are
// no bigger than pixels on the nearest of them, one filtered compare a pixel leaves no steps to see;
// where they are several pixels on the farthest, one a pixel shared by each 2x2 block does.
void WorldFrontEnd::PlaceReceivers() {
    float nearest = std::numeric_limits<float>::max(), farthest = 0.0f;
    for (Receiver& r : receivers_) {
        const bool shadowed = std::any_of(casters_.begin(), casters_.end(),
                                          [&](const Caster& caster) { return CanShade(caster.box, r.box); });
        if (shadowed) {
            ++plan_.stats.shadowedInstances;
            shadedBoxes_.push_back(&r.box);
            nearest = std::min(nearest, r.item.depth - r.radius);
            farthest = std::max(farthest, r.item.depth + r.radius);
            // The shadowed lists follow the unshadowed ones.
            r.item.list += kPerShadowing;
        }
        if (r.blended)
            transparent_.push_back(r.item);
        else
            opaque_[r.item.list].push_back(r.item);
    }
    const auto texelPixels = [&](float depth) {
        return focalPixels_ / (std::max(depth, 0.1f) * shadowTexelsPerUnit_);
    };
    plan_.shadowTaps = ShadowTaps::Two;
    if (shadedBoxes_.empty()) return;
    if (sharedTapTexelPixels_ > 0.0f && texelPixels(farthest) >= sharedTapTexelPixels_)
        plan_.shadowTaps = ShadowTaps::SharedByBlock;
    else if (texelPixels(nearest) <= oneTapTexelPixels_)
        plan_.shadowTaps = ShadowTaps::One;
}

// The shadow map is read only by the shadowed receivers: a caster whose shadow reaches none of them
// (the arena behind the camera, a rival off screen) would only cost its triangles. What a lookup
// reads strays from the receiver by the normal offset and the filter, so each receiver is grown by
// that much first; what is left out could not have changed a lookup.
void WorldFrontEnd::KeepCastersThatShadeTheView() {
    const auto unseen = [&](const Caster& caster) {
        return std::none_of(shadedBoxes_.begin(), shadedBoxes_.end(), [&](const LightBox* receiver) {
            return CanShade(caster.box, *receiver, casterMargin_);
        });
    };
    casters_.erase(std::remove_if(casters_.begin(), casters_.end(), unseen), casters_.end());
}

// The texels around the shadowed receivers, grown as the casters' test grows them and by a texel
// more for rounding: on a small board or with few figures in the light, most of the map is
// neither cleared nor drawn.
void WorldFrontEnd::PlaceShadowArea() {
    plan_.shadowArea = glm::ivec4(0);
    if (!plan_.shadows || shadedBoxes_.empty()) return;
    glm::vec2 low(1e30f), high(-1e30f);
    for (const LightBox* box : shadedBoxes_) {
        const glm::vec2 centre(box->centre);
        low = glm::min(low, centre - box->reach - casterMargin_);
        high = glm::max(high, centre + box->reach + casterMargin_);
    }
    const float size = float(shadowMapSize_);
    const auto toTexel = [&](glm::vec2 p) { return (p / shadowRadius_ * 0.5f + 0.5f) * size; };
    const glm::vec2 first = glm::clamp(glm::floor(toTexel(low)) - 1.0f, glm::vec2(0.0f), glm::vec2(size));
    const glm::vec2 end = glm::clamp(glm::ceil(toTexel(high)) + 1.0f, glm::vec2(0.0f), glm::vec2(size));
    if (end.x <= first.x || end.y <= first.y) return;
    plan_.shadowArea = glm::ivec4(glm::ivec2(first), glm::ivec2(end - first));
}

void WorldFrontEnd::AddParticles(ParticleSystem& ps, const MeshRenderer* material) {
    if (ps.particles().empty()) return;
    TextureRef picture = ps.texture;
    glm::vec4 tint(1.0f);
    if (material && !material->materials.empty()) {
        if (!picture) picture = material->materials.front().mainTexture;
        tint = material->materials.front().color;
    }
    const bool cubes = ps.shape == ParticleSystem::Shape::Cube;
    int index = 0;
    for (const ParticleSystem::Particle& p : ps.particles()) {
        ++index;
        glm::vec4 color = p.color * (picture ? tint : glm::vec4(1.0f));
        if (ps.fadeOut) color.a *= std::clamp(3.0f * (p.lifetime - p.age) / p.lifetime, 0.0f, 1.0f);
        if (color.a <= 0.003f) continue;
        glm::mat4 m(1.0f);
        float flags = 0.0f;
        MeshKind kind = MeshKind::Cube;
        if (cubes) {
            // Each cube tumbles at its own rate.
            const float spin = p.age * (4.0f + float(index % 5)) + float(index);
            const glm::vec3 axis =
                glm::normalize(glm::vec3(float(index % 3) + 0.5f, 1.0f, float(index % 7) - 3.0f));
            m = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), p.position), spin, axis),
                           glm::vec3(p.size));
        } else {
            for (int i = 0; i < 3; ++i)
                m[i] = glm::vec4(basis_[i] * p.size, 0.0f);
            m[3] = glm::vec4(p.position, 1.0f);
            flags = kInstanceUnlit + (picture ? 0.0f : kInstanceSoftDisc);
            kind = MeshKind::Quad;
        }
        transparent_.push_back({glm::dot(p.position - plan_.eye, basis_[2]), static_cast<int>(kind),
                                cubes ? nullptr : picture.get(),
                                MakeInstance(m, color, glm::vec3(0.0f), flags)});
    }
}

void WorldFrontEnd::Pack() {
    const auto detailOf = [](int list) { return static_cast<MeshDetail>(list % kPerShadowing / kKinds); };
    const auto batch = [&](int list, const Texture* texture, std::size_t first,
                           std::uint8_t sides = kAllSides) {
        return DrawBatch{static_cast<MeshKind>(list % kKinds),
                         detailOf(list),
                         list >= kPerShadowing,
                         texture,
                         sides,
                         first,
                         plan_.instances.size() - first};
    };
    // One batch per mesh, in the order the casters were met.
    for (int k = 0; k < kKinds; ++k) {
        const std::size_t first = plan_.instances.size();
        for (const Caster& caster : casters_)
            if (caster.kind == k) plan_.instances.push_back(caster.instance);
        if (plan_.instances.size() > first)
            plan_.casters.push_back(batch(k + static_cast<int>(MeshDetail::Tiny) * kKinds, nullptr, first));
    }
    plan_.stats.shadowInstances = static_cast<int>(casters_.size());
    // Draws that do not read the shadow map go first, so the map is needed as late as possible.
    for (const bool shadowed : {false, true})
        for (const MeshDetail detail : {MeshDetail::Full, MeshDetail::Low, MeshDetail::Tiny})
            for (const MeshKind kind : kOpaqueOrder) {
                const int list = static_cast<int>(kind) + static_cast<int>(detail) * kKinds +
                                 (shadowed ? kPerShadowing : 0);
                auto& items = opaque_[list];
                if (items.empty()) continue;
                // One batch for each set of sides drawn, each front to back.
                std::sort(items.begin(), items.end(), [](const Keyed& a, const Keyed& b) {
                    return a.sides != b.sides ? a.sides > b.sides : a.depth < b.depth;
                });
                for (std::size_t i = 0; i < items.size();) {
                    const std::size_t first = plan_.instances.size();
                    std::size_t end = i;
                    for (; end < items.size() && items[end].sides == items[i].sides; ++end)
                        plan_.instances.push_back(items[end].instance);
                    plan_.opaque.push_back(batch(list, nullptr, first, items[i].sides));
                    i = end;
                }
                plan_.stats.opaqueInstances += static_cast<int>(items.size());
            }
    // Back to front; neighbours sharing mesh, picture and shadowing go in one batch.
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const Keyed& a, const Keyed& b) { return a.depth > b.depth; });
    for (std::size_t i = 0; i < transparent_.size();) {
        const std::size_t first = plan_.instances.size();
        std::size_t end = i;
        for (; end < transparent_.size() && transparent_[end].list == transparent_[i].list &&
               transparent_[end].texture == transparent_[i].texture;
             ++end)
            plan_.instances.push_back(transparent_[end].instance);
        plan_.transparent.push_back(batch(transparent_[i].list, transparent_[i].texture, first));
        i = end;
    }
    plan_.stats.transparentInstances = static_cast<int>(transparent_.size());
}

}  // namespace tf
