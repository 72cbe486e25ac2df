/*
 * Checks the table of layer names and the matrix of layers that ignore each other, each test on a
 * fresh PhysicsLayers without a scene.
 */
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/physics/PhysicsLayers.h"

using namespace tf;

TEST(PhysicsLayers, NamesLayersAndLooksThemUp) {
    PhysicsLayers layers;
    EXPECT_EQ(layers.NameToLayer("Default"), 0);
    EXPECT_EQ(layers.NameToLayer("Dead"), -1);
    EXPECT_EQ(layers.NameToLayer(""), -1) << "unnamed layers are not found by an empty name";
    layers.SetLayerName(9, "Dead");
    EXPECT_EQ(layers.NameToLayer("Dead"), 9);
    EXPECT_EQ(layers.LayerToName(9), "Dead");
    EXPECT_EQ(layers.LayerToName(10), "");
    EXPECT_EQ(layers.LayerToName(40), "");
    // A name that no layer has adds no bit: the mask is 1 + 512 = 513, with nothing for "Nope".
    EXPECT_EQ(layers.GetMask({"Default", "Dead", "Nope"}), (1u << 0) | (1u << 9));
    layers.SetLayerName(9, "");
    EXPECT_EQ(layers.NameToLayer("Dead"), -1);

    LogCapture log;
    layers.SetLayerName(32, "Far");
    layers.IgnoreLayerCollision(-1, 3);
    EXPECT_EQ(log.Lines().size(), 2u) << "out-of-range layers are refused with a line each";
    EXPECT_EQ(layers.NameToLayer("Far"), -1);
}

TEST(PhysicsLayers, CollisionMatrixIsSymmetricAndCountsItsChanges) {
    PhysicsLayers layers;
    EXPECT_TRUE(layers.Collides(0, 31));
    const uint64_t version = layers.matrixVersion();
    layers.IgnoreLayerCollision(8, 0);
    EXPECT_TRUE(layers.GetIgnoreLayerCollision(8, 0));
    EXPECT_TRUE(layers.GetIgnoreLayerCollision(0, 8));
    EXPECT_FALSE(layers.Collides(0, 8));
    // Layer 99 is read as layer 0, and 0 and 8 were just set to ignore each other.
    EXPECT_FALSE(layers.Collides(99, 8)) << "out-of-range layers act as Default";
    EXPECT_TRUE(layers.Collides(8, 8));
    EXPECT_GT(layers.matrixVersion(), version);

    const uint64_t after = layers.matrixVersion();
    // This pair is already ignored the other way round, so the matrix stays as it is and the
    // version must not move.
    layers.IgnoreLayerCollision(0, 8);
    EXPECT_EQ(layers.matrixVersion(), after) << "no change, no new version";
    layers.IgnoreLayerCollision(0, 8, false);
    EXPECT_TRUE(layers.Collides(8, 0));
}
