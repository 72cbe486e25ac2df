/*
 * Prints how far the knees bend as a running figure is handed over to its ragdoll, first on the
 * animated model, then on the ragdoll over 180 frames.
 */
#include "CharacterKit.h"
#include "engine/physics/HingeJoint.h"
using namespace character_test;
class Probe : public CharacterScene {};
TEST_F(Probe, Hang) {
    CharacterMovement& player = Player(Stickman(), glm::vec3(0.0f, 20.0f, 0.0f));
    player.rb->SetUseGravity(false);
    player.animator->SetFloat("velocity", 1.0f);
    tf::Transform& model = player.animator->transform();
    // The 120-frame cap ends the wait after two seconds if the knee never reaches 40 degrees.
    for (int i = 0; i < 120 && BendDegrees(*Find(model, "LowerLegR")) < 40.0f; ++i)
        scene.Frame(kFrame);
    printf("handed over R %.1f L %.1f\n", BendDegrees(*Find(model, "LowerLegR")), BendDegrees(*Find(model, "LowerLegL")));
    player.RagdollModeOn();
    printf("after switch R %.1f\n", BendDegrees(*Find(player.ragdoll->transform(), "LowerLegR")));
    // Pins the main body in place, so the limbs swing from a fixed point.
    player.ragdoll->GetComponent<RagdollRig>()->mainBody->SetKinematic(true);
    for (int i = 0; i < 180; ++i) {
        scene.Frame(kFrame);
        auto* h = Find(player.ragdoll->transform(), "LowerLegR")->gameObject().GetComponent<tf::HingeJoint>();
        if (i % 10 == 0 || i < 3) printf("%d kneeL %.1f kneeR %.1f connected %d\n", i, BendDegrees(*Find(player.ragdoll->transform(), "LowerLegL")), BendDegrees(*Find(player.ragdoll->transform(), "LowerLegR")), h->isConnected());
    }
}
