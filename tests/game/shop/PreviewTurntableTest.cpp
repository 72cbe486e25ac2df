/*
 * Runs PreviewTurntable on a small stage for one simulated second and checks that a plain child
 * turns while a child carrying a camera keeps its rotation.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/shop/PreviewTurntable.h"

TEST(PreviewTurntable, TurnsTheFiguresAboutTheVerticalButNotTheStageCamera) {
    tf::Scene scene("Turntable");
    tf::GameObject& stage = scene.CreateObject("Stage");
    tf::GameObject& figure = scene.CreateObject("Figure", &stage.transform());
    tf::GameObject& eye = scene.CreateObject("Camera", &stage.transform());
    eye.AddComponent<tf::Camera>();
    const glm::quat eyeRest = eye.transform().localRotation();
    auto& turntable = stage.AddComponent<PreviewTurntable>();
    turntable.degreesPerSecond = 30.0f;

    for (int i = 0; i < 60; ++i)
        scene.Frame(1.0f / 60.0f);

    // A second at 30 degrees a second, about +y only.
    const glm::vec3 forward = figure.transform().localRotation() * glm::vec3(0, 0, 1);
    // The angle is measured from +z towards +x; the half degree of tolerance absorbs rounding over
    // 60 steps.
    EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), 30.0f, 0.5f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
    // Compared exactly, since a rotation that is left alone keeps its very bits.
    EXPECT_EQ(eye.transform().localRotation(), eyeRest);
}
