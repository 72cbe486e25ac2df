#include "game/content/WarmUpStage.h"

#include <glm/glm.hpp>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

using tf::GameObject;
using tf::MeshKind;
using tf::MeshRenderer;

namespace {

// A tile's picture, as the tiles and the emoji pop-ups show them.
constexpr const char* kPicture = "emoji:🍎";
// The shadowed pieces' size, world units.
constexpr float kPieceSize = 1.8f;

MeshRenderer& Piece(tf::Scene& scene, const char* name, MeshKind kind, glm::vec3 position, glm::vec3 size,
                    glm::vec4 color, bool receivesShadows, std::vector<GameObject*>& pieces) {
    GameObject& o = scene.CreateObject(name);
    o.transform().SetPosition(position);
    auto& mesh = o.AddComponent<MeshRenderer>(kind, color, size);
    mesh.castShadows = false;
    mesh.receiveShadows = receivesShadows;
    pieces.push_back(&o);
    return mesh;
}

// The view's distance and width decide the taps: close up a shadow-map texel covers more than a
// pixel of the nearest shadowed piece, from afar less, and through a narrow view several pixels
// of all of it. Seen from each, in an area of kViewPixels square.
tf::Camera& View(tf::Scene& scene, const char* name, float distance, float fieldOfView = 50.0f) {
    GameObject& eye = scene.CreateObject(name);
    eye.transform().SetPosition(glm::normalize(glm::vec3(0.0f, 0.6f, -1.0f)) * distance);
    eye.transform().LookAt(glm::vec3(0.0f));
    auto& camera = eye.AddComponent<tf::Camera>();
    camera.fieldOfView = fieldOfView;
    camera.aspect = 1.0f;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = distance * 3.0f;
    return camera;
}

}  // namespace

WarmUpStage WarmUpStage::Build(tf::Scene& scene) {
    WarmUpStage stage;
    std::vector<GameObject*>& pieces = stage.pieces;
    // A tile under a figure's head, with a picture and a see-through piece on it in the head's
    // shadow, each big enough to take the shadow from afar.
    const glm::vec3 tile(kPieceSize);
    GameObject& head = scene.CreateObject("Head");
    head.transform().SetPosition({0.0f, 1.2f, 0.0f});
    head.AddComponent<MeshRenderer>(MeshKind::Sphere, glm::vec4(1.0f), glm::vec3(0.6f));
    Piece(scene, "Tile", MeshKind::RoundedCube, {0.0f, -0.5f * kPieceSize, 0.0f}, tile, glm::vec4(1.0f), true,
          pieces);
    MeshRenderer& picture =
        Piece(scene, "Picture", MeshKind::Quad, {0.0f, 0.01f, 0.0f}, tile, glm::vec4(1.0f), true, pieces);
    picture.transform().SetLocalRotation(tf::EulerDegrees({90.0f, 0.0f, 0.0f}));
    picture.material().mainTexture = tf::MakeTexture(kPicture);
    Piece(scene, "Glass", MeshKind::Cube, {0.0f, 0.0f, 0.0f}, tile, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f), true,
          pieces);
    // The same out of every shadow: a plain piece, a picture and a see-through piece.
    Piece(scene, "Plain", MeshKind::Cube, {-1.6f, 0.0f, 0.0f}, glm::vec3(0.4f), glm::vec4(1.0f), false,
          pieces);
    Piece(scene, "Popup", MeshKind::Quad, {1.6f, 0.3f, 0.0f}, glm::vec3(0.6f), glm::vec4(1.0f), false, pieces)
        .material()
        .mainTexture = tf::MakeTexture(kPicture);
    Piece(scene, "Drop", MeshKind::Cube, {1.6f, -0.3f, 0.0f}, glm::vec3(0.3f),
          glm::vec4(1.0f, 0.0f, 0.0f, 0.5f), false, pieces);
    stage.nearView = &View(scene, "NearView", 3.4f);
    stage.farView = &View(scene, "FarView", 9.0f);
    stage.narrowView = &View(scene, "NarrowView", 9.0f, 8.0f);
    return stage;
}

const tf::Camera* WarmUpStage::Next() {
    const tf::Camera* views[] = {nearView, farView, narrowView};
    if (pieces.empty() || next_ >= std::size(views) * pieces.size()) return nullptr;
    const std::size_t shown = next_ % pieces.size();
    for (std::size_t i = 0; i < pieces.size(); ++i)
        pieces[i]->SetActive(i == shown);
    return views[next_++ / pieces.size()];
}
