/*
 * Checks what RagdollActive does to the hips whenever the ragdoll above them is switched on: they
 * return to the parent's origin and their body is pushed upwards for a single physics step. The
 * tests toggle the parent, so the component reacts to activation coming from above.
 */
#include "game/characters/RagdollActive.h"

#include <gtest/gtest.h>

#include "game/characters/TestFigures.h"

using figures::World;

TEST(RagdollActive, EveryActivationRecentresTheBodyAndGivesItOneStepsPushUp) {
    World world;
    tf::GameObject& ragdoll = world.scene->CreateObject("Ragdoll");
    ragdoll.transform().SetPosition(glm::vec3(10.0f, 5.0f, 0.0f));
    // Switched off before the component is added, so the first activation happens in the loop with
    // the body already assigned.
    ragdoll.SetActive(false);
    tf::GameObject& hips = figures::Child(*world.scene, "Hips", ragdoll, glm::vec3(0.4f, -0.3f, 0.2f));
    auto& body = hips.AddComponent<tf::RigidBody>(0.5f);
    hips.AddComponent<tf::SphereCollider>(0.25f);
    hips.AddComponent<RagdollActive>().mainRigid = &body;
    world.Frames(1);

    for (int activation = 0; activation < 2; ++activation) {
        SCOPED_TRACE(activation);
        ragdoll.SetActive(true);
        EXPECT_EQ(hips.transform().localPosition(), glm::vec3(0.0f));
        world.Frames(1);
        // 200 N on 0.5 kg for one step, against gravity: (400 - 9.81) / 60 up.
        EXPECT_NEAR(body.velocity().y, (400.0f - 9.81f) / 60.0f, 0.05f);
        // The second step tells a single push from a lasting one: speed falls from about 6.50 to
        // 6.34, where a force still acting would have roughly doubled it.
        world.Frames(1);
        EXPECT_NEAR(body.velocity().y, (400.0f - 2.0f * 9.81f) / 60.0f, 0.05f);
        ragdoll.SetActive(false);
        // Moves the hips off centre so that the second activation has something to undo.
        hips.transform().SetLocalPosition(glm::vec3(-1.0f, 0.0f, 0.0f));
    }
}

TEST(RagdollActive, WithoutABodyActivationChangesNothing) {
    World world;
    tf::GameObject& ragdoll = world.scene->CreateObject("Ragdoll");
    ragdoll.SetActive(false);
    tf::GameObject& hips = figures::Child(*world.scene, "Hips", ragdoll, glm::vec3(0.4f, 0.0f, 0.0f));
    hips.AddComponent<RagdollActive>();
    ragdoll.SetActive(true);
    world.Frames(1);
    EXPECT_EQ(hips.transform().localPosition(), glm::vec3(0.4f, 0.0f, 0.0f));
}
