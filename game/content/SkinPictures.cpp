/*
 * Turns a picture name into pixels: the prefix picks the look and size, the rest picks the skin in
 * the catalogue. The skin's figure is put on a temporary scene, measured and framed by a camera,
 * and the injected capture function draws it. Locked and ghost pictures are then recoloured in
 * place from the same capture, so their pixels must be premultiplied RGBA. The list of button
 * pictures uses the same prefixes, so its names can be passed straight back to be made.
 */
#include "game/content/SkinPictures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/content/CharacterFactory.h"

namespace {

// The figure is turned to face -z, towards the sun (which shines from -z and -x), and seen from
// its front, turned towards the sunlit side and looking a little down, with a narrow lens so the figure keeps
// its proportions.
constexpr float kYawDegrees = 28.0f;
constexpr float kPitchDegrees = 10.0f;
constexpr float kFieldOfView = 28.0f;
// Share of the picture's smaller side the figure's bounding ball fills.
constexpr float kFill = 0.9f;

// The world-space box around every mesh of the figure.
void MeshBounds(tf::GameObject& root, glm::vec3& lo, glm::vec3& hi) {
    // Starts inverted, so the first corner replaces both limits.
    lo = glm::vec3(std::numeric_limits<float>::max());
    hi = -lo;
    for (tf::MeshRenderer* mesh : root.GetComponentsInChildren<tf::MeshRenderer>()) {
        const glm::mat4 m = mesh->transform().localToWorldMatrix();
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of the corner number picks one axis's sign: corner 5 gives (+0.5, -0.5,
            // +0.5). A mesh is taken to fill a unit cube centred on zero before its scale and
            // offset.
            const glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                 (corner & 4) ? 0.5f : -0.5f);
            const glm::vec3 p = glm::vec3(m * glm::vec4(mesh->meshOffset + sign * mesh->meshScale, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    // With no meshes the box is still inverted and its size would overflow, so it becomes a single
    // point.
    if (lo.x > hi.x) lo = hi = glm::vec3(0.0f, 0.85f, 0.0f);
}

}  // namespace

SkinPictures::SkinPictures(SkinCatalog catalog, Capture capture)
    : catalog_(std::move(catalog)), capture_(std::move(capture)) {}

// Width and height are written only on success; rgba may already have been changed when this
// returns false.
bool SkinPictures::Make(const std::string& name, int& width, int& height,
                        std::vector<unsigned char>& rgba) const {
    std::string prefix;
    // At most one prefix can match, because "skin:" differs from the others at its fifth
    // character, so their order is free.
    for (const char* p : kPrefixes)
        if (name.rfind(p, 0) == 0) prefix = p;
    if (prefix.empty() || !capture_) return false;
    const SkinEntry* entry = catalog_.Find(name.substr(prefix.size()));
    if (!entry) return false;

    const int size = prefix == "skin-preview:" ? kPreviewSize : kPictureSize;
    tf::Scene stage("SkinPicture");
    const tf::Camera& camera = BuildStage(stage, entry->look);
    // The byte count is checked because Ghost indexes by size: 256 x 256 x 4 is 262144 bytes.
    if (!capture_(stage, camera, {size, size}, rgba) || rgba.size() != static_cast<size_t>(size) * size * 4)
        return false;
    if (prefix == "skin-locked:") Silhouette(rgba);
    if (prefix == "skin-ghost:") Ghost(rgba, size);
    width = height = size;
    return true;
}

std::vector<std::string> SkinPictures::ButtonPictureNames(
    const std::function<bool(const std::string&)>& owned) const {
    std::vector<std::string> names;
    for (const SkinEntry& entry : catalog_.skins)
        names.push_back((owned(entry.name) ? "skin:" : "skin-locked:") + entry.name);
    // An unowned reward that is also in the catalogue gets two names, a locked one and a ghost
    // one.
    for (const std::string& reward : catalog_.winRewards)
        if (!owned(reward)) names.push_back("skin-ghost:" + reward);
    return names;
}

tf::Camera& SkinPictures::BuildStage(tf::Scene& scene, const SkinLook& look, float aspect) {
    tf::GameObject& figure = CharacterFactory::FigureTemplate(look).Instantiate(scene);
    // Must come before MeshBounds, which reads world matrices.
    figure.transform().SetLocalRotation(tf::YawDegrees(180.0f));
    glm::vec3 lo, hi;
    MeshBounds(figure, lo, hi);
    const glm::vec3 centre = 0.5f * (lo + hi);
    const float radius = 0.5f * glm::length(hi - lo);

    // Far enough that the bounding ball fits the narrower side of the picture.
    const float halfFov = glm::radians(kFieldOfView) * 0.5f;
    // The field of view is vertical. Below aspect 1 the width is the tighter side: at 0.5, the 14
    // degree half angle narrows to about 7.1.
    const float halfNarrow = aspect >= 1.0f ? halfFov : std::atan(std::tan(halfFov) * aspect);
    // Sine, not tangent, because the view's edge touches the ball's side. For radius 1 and a
    // square picture, 1 / (0.242 * 0.9) is about 4.6.
    const float distance = radius / (std::sin(halfNarrow) * kFill);
    const float yaw = glm::radians(kYawDegrees), pitch = glm::radians(kPitchDegrees);
    // Unit vector from the figure to the camera, about (-0.46, 0.17, -0.87).
    const glm::vec3 back(-std::sin(yaw) * std::cos(pitch), std::sin(pitch), -std::cos(yaw) * std::cos(pitch));

    tf::GameObject& eye = scene.CreateObject("PictureCamera");
    eye.transform().SetPosition(centre + back * distance);
    eye.transform().LookAt(centre);
    auto& camera = eye.AddComponent<tf::Camera>();
    camera.fieldOfView = kFieldOfView;
    camera.aspect = aspect;
    // Radius 1 at distance 4.6 gives planes at about 2.6 and 6.6; the floor keeps the near plane
    // positive for tiny figures.
    camera.nearClipPlane = std::max(0.05f, distance - radius * 2.0f);
    camera.farClipPlane = distance + radius * 2.0f;
    return camera;
}

void SkinPictures::Silhouette(std::vector<unsigned char>& rgba) {
    const glm::vec3 dark(0.10f, 0.10f, 0.21f), light(0.22f, 0.22f, 0.38f);
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const float a = rgba[i + 3] / 255.0f;
        if (a <= 0.0f) {
            rgba[i] = rgba[i + 1] = rgba[i + 2] = 0;
            continue;
        }
        // Undoes the premultiplication: byte 64 at alpha 128 becomes 0.5. Alpha zero was skipped
        // above, as it would divide by zero.
        const glm::vec3 c = glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / (255.0f * a);
        const float shade = std::clamp(glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f)), 0.0f, 1.0f);
        // Even a white pixel moves only 35% towards light. Multiplying by alpha premultiplies
        // again, and alpha itself stays unchanged.
        const glm::vec3 out = glm::mix(dark, light, shade * 0.35f) * a;
        for (int k = 0; k < 3; ++k)
            rgba[i + k] = static_cast<unsigned char>(std::lround(std::clamp(out[k], 0.0f, 1.0f) * 255.0f));
    }
}

void SkinPictures::Ghost(std::vector<unsigned char>& rgba, int size) {
    const size_t count = static_cast<size_t>(size) * size;
    if (size <= 0 || rgba.size() < count * 4) return;
    // The outline: the figure's cover grown by a disc, so it follows the figure at an even width.
    const int radius = std::max(1, kOutline * size / kPictureSize);
    std::vector<glm::ivec2> disc;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius) disc.emplace_back(dx, dy);
    // Growing into a second buffer keeps already widened pixels from spreading further.
    std::vector<float> cover(count), grown(count, 0.0f);
    for (size_t i = 0; i < count; ++i)
        cover[i] = rgba[i * 4 + 3] / 255.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float most = 0.0f;
            for (const glm::ivec2 d : disc) {
                const int u = x + d.x, v = y + d.y;
                if (u < 0 || v < 0 || u >= size || v >= size) continue;
                most = std::max(most, cover[static_cast<size_t>(v) * size + u]);
                // Cover cannot exceed 1, so the search can stop.
                if (most >= 1.0f) break;
            }
            grown[static_cast<size_t>(y) * size + x] = most;
        }
    const glm::vec3 shadow(0.62f, 0.64f, 0.82f), lit(0.90f, 0.91f, 0.98f), outline(1.0f);
    for (size_t i = 0; i < count; ++i) {
        unsigned char* p = &rgba[i * 4];
        const float a = cover[i];
        glm::vec3 figure(0.0f);
        if (a > 0.0f) {
            const glm::vec3 c = glm::vec3(p[0], p[1], p[2]) / (255.0f * a);
            const float shade = std::clamp(glm::dot(c, glm::vec3(0.299f, 0.587f, 0.114f)), 0.0f, 1.0f);
            figure = glm::mix(shadow, lit, 0.4f + 0.6f * shade);
        }
        // The figure over its outline, premultiplied.
        const float total = a + grown[i] * (1.0f - a);
        // Where the figure is absent but the grown cover is 1, this gives solid white; at half
        // cover, half figure and half white.
        const glm::vec3 out = figure * a + outline * grown[i] * (1.0f - a);
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<unsigned char>(std::lround(std::clamp(out[k], 0.0f, 1.0f) * 255.0f));
        p[3] = static_cast<unsigned char>(std::lround(std::clamp(total, 0.0f, 1.0f) * 255.0f));
    }
}
