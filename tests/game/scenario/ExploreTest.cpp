/*
 * Plays level 2 with scripted input and prints a trace, with no expectations of its own: state
 * changes, positions and the times the recorder heard. Each frame is stepped first and then
 * inspected, until the game ends or the frames run out.
 */
#include <cstdio>
#include "ScenarioFixture.h"
using namespace scenario;
class Explore : public ScenarioTest {};
TEST_F(Explore, Level2) {
    Launch(2, 7);
    RaiseRecorder rec{scene.get()};
    GameMaster::OnNotifyEnemyNewStep.Subscribe(&rec, &RaiseRecorder::Heard);
    RunFor(1.0f);
    printf("state %d player %.2f %.2f %.2f\n", int(Game().state), Player().transform().position().x, Player().transform().position().y, Player().transform().position().z);
    Press();
    Frame();
    printf("after press state %d t=%.3f\n", int(Game().state), Now());
    HoldStill();
    // Read after the press, so the loop reports only later changes.
    GameState last = Game().state;
    bool steered = false;
    for (int f = 0; f < 60 * 30; ++f) {
        Frame();
        if (Game().state != last) {
            printf("t=%.3f state %d -> %d shown %d target %d\n", Now(), int(last), int(Game().state), TilesShowingPictures(), TargetOnFrame());
            last = Game().state;
        }
        // Steers once per reveal; the flag clears when the target leaves the frame.
        if (TargetOnFrame() && !steered) {
            steered = true;
            auto* r = Rivals()[0];
            // With several target tiles, this keeps the player clear of the one the rival is
            // heading for.
            CubeObject* t = Farthest(TargetTiles(), r->goal());
            printf("t=%.3f reveal: rival goal %.2f %.2f, player goes %.2f %.2f\n", Now(), r->goal().x, r->goal().z, t->transform().position().x, t->transform().position().z);
            SteerOnto(*t);
        }
        if (!TargetOnFrame()) steered = false;
        // Starts at f = 0, so 1800 frames give at most 60 samples.
        if (f % 30 == 0) {
            for (auto* r : Rivals()) printf("  t=%.2f rival %.2f %.2f %.2f dead %d knocked %d\n", Now(), r->rbd->position().x, r->rbd->position().y, r->rbd->position().z, r->isDead, r->isKnocked());
            printf("  player %.2f %.2f %.2f dead %d\n", Player().transform().position().x, Player().transform().position().y, Player().transform().position().z, Player().dead());
        }
        if (Game().IsEndGame()) break;
    }
    for (float t : rec.times) printf("newstep %.3f\n", t);
}
