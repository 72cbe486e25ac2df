#include <gtest/gtest.h>

#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"

using namespace tf;

namespace {
Camera& AddMainCamera(Scene& scene, const char* name, Transform* parent = nullptr) {
    GameObject& o = scene.CreateObject(name, parent);
    o.SetTag("MainCamera");
    return o.AddComponent<Camera>();
}
}  // namespace

// The main camera is found from the scene's list of cameras; what it finds must stay what a scan
// of the whole tree finds.
TEST(MainCamera, IsTheFirstQualifyingCameraInSceneOrder) {
    Scene scene;
    GameObject& early = scene.CreateObject("early");
    Camera& later = AddMainCamera(scene, "later root");
    // Created after the root camera, but under an earlier root: first in scene order.
    Camera& nested = AddMainCamera(scene, "nested", &early.transform());
    EXPECT_EQ(Camera::main(), &nested);

    nested.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &later);
    nested.SetEnabled(true);
    early.SetActive(false);
    EXPECT_EQ(Camera::main(), &later);
    early.SetActive(true);
    nested.targetTexture = "render:preview";
    EXPECT_EQ(Camera::main(), &later);
    later.gameObject().SetTag("");
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(MainCamera, ForgetsDestroyedCameras) {
    Scene scene;
    Camera& first = AddMainCamera(scene, "first");
    Camera& second = AddMainCamera(scene, "second");
    EXPECT_EQ(Camera::main(), &first);
    scene.DestroyImmediate(&first.gameObject());
    EXPECT_EQ(Camera::main(), &second);
    EXPECT_EQ(scene.cameras().size(), 1u);
    scene.Destroy(&second.gameObject());
    scene.Frame(0.02f);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(scene.cameras().empty());
}

TEST(MainCamera, BelongsToTheActiveScene) {
    Scene first;
    Camera& own = AddMainCamera(first, "own");
    {
        Scene second;
        AddMainCamera(second, "other").SetEnabled(false);
        EXPECT_EQ(Camera::main(), nullptr);
    }
    EXPECT_EQ(Camera::main(), &own);
}
