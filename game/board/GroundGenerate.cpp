/*
 * Builds the tile grid for a level and runs the tiles through each round. GenerateBoard comes
 * first, since it loads the level and the two tile counts that SetTextures works from. SetTextures
 * then deals the pictures and picks idTarget, SetTargetEmoji reveals that target and raises an
 * event with the matching tiles, and ActiveCubeDown sinks the others. MoveUp brings the tiles back
 * gradually and ResetImmediate at once. The counts carry over from round to round and are only
 * restored by the next GenerateBoard.
 */
#include "game/board/GroundGenerate.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Random.h"
#include "game/board/CubeObject.h"
#include "game/board/HoldBoarder.h"
#include "game/board/LevelManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameMaster.h"
#include "game/persistence/Utils.h"
#include "game/screens/UiController.h"
#include "game/services/InApReview.h"

namespace {
/// Id of a tile whose surface is blank.
constexpr int kBlank = -10;
/// Replacement pictures for a target below this id are drawn from this id up.
constexpr int kFirstReplacement = 4;

int Count(const std::vector<int>& v) {
    return static_cast<int>(v.size());
}
int Count(const std::vector<CubeObject*>& v) {
    return static_cast<int>(v.size());
}

// Null when the level manager, its current frame or the frame's surface is missing, so callers
// test the result before using it.
tf::MeshRenderer* TargetSurface() {
    LevelManager* manager = LevelManager::Instance();
    HoldBoarder* frame = manager ? manager->currentHoldBoarder : nullptr;
    return frame ? frame->targetEmoji : nullptr;
}
}  // namespace

void GroundGenerate::Start() {
    HideTargetSurface();
}

void GroundGenerate::HideTargetSurface() {
    if (tf::MeshRenderer* surface = TargetSurface()) surface->gameObject().SetActive(false);
}

CubeObject* GroundGenerate::Tile(size_t index) const {
    return index < cubeObjects.size() ? cubeObjects[index].get() : nullptr;
}

void GroundGenerate::GenerateBoard(int pLevel) {
    HideTargetSurface();
    level = LevelData::Load(pLevel);
    W = H = level.size;
    if (GameManager* manager = GameManager::Instance()) manager->timeCountDown = level.timeCountDown;
    // These are working copies: SetTextures lowers them as turns pass, while `level` keeps the
    // loaded values.
    soODung = level.SoODung;
    soOHienThi = level.SoOHienThi;
    for (size_t i = 0; i < cubeObjects.size(); ++i)
        if (CubeObject* tile = Tile(i)) scene().Destroy(&tile->gameObject());

    glm::vec3 at = transform().position();
    at.y = startY;
    transform().SetPosition(at);
    cubeObjects.clear();
    const float s = step();
    // Centres the columns on the generator and shifts the rows by one step towards -z. With W = H
    // = 3 and a step of 2 the offset is (2, 0, 4): columns stand at x = -2, 0, 2 and rows at z =
    // -4, -2, 0, so the board's centre is at z = -2.
    offset = glm::vec3((W * 0.5f - 0.5f) * s, 0.0f, (H * 0.5f + 0.5f) * s);

    if (listTextures.size() < 5)
        tf::Log::Error("GroundGenerate has " + std::to_string(listTextures.size()) +
                       " pictures; the board needs at least 5");
    if (!cubePrefab) {
        tf::Log::Error("GroundGenerate has no tile template; the board is empty");
    } else {
        for (int i = 0; i < H; ++i)
            for (int j = 0; j < W; ++j) {
                tf::GameObject& made = cubePrefab.Instantiate(scene(), &transform());
                CubeObject* tile = made.GetComponent<CubeObject>();
                if (!tile) {
                    tf::Log::Error("The tile template has no CubeObject on its root; the board is empty");
                    scene().Destroy(&made);
                    // The break leaves only the inner loop; setting i to H ends the outer one too.
                    i = H;
                    break;
                }
                const glm::vec3 p(j * s - offset.x, -0.25f * s - offset.y, i * s - offset.z);
                made.transform().SetLocalPosition(p);
                // The tile needs its rest point before any order to move, since sinking, rising
                // and resetting all measure from it.
                tile->SetCurrentPosition(p);
                tile->SenseTouches(pLevel == 1);
                cubeObjects.emplace_back(tile);
            }
    }

    if (UiController* ui = UiController::Instance()) ui->SetLevelText(Utils::pLevel());
    GameMaster::OnNotifyEnemyNewStep.Raise();
    if (Utils::pLevel() == tf::PreferenceStore::Shared().GetInt("level_show_rate") && !Utils::Rate())
        if (InApReview* review = InApReview::Instance()) review->ShowReview();
}

// Never returns the target itself. Target 6 draws from 0 to 5; target 2 with 8 pictures draws from
// 4 to 7. The upper bound of Range is exclusive.
int GroundGenerate::ReplacementPicture() const {
    const int pictures = static_cast<int>(listTextures.size());
    if (idTarget >= kFirstReplacement) return tf::Random::Range(0, idTarget);
    if (pictures > kFirstReplacement) return tf::Random::Range(kFirstReplacement, pictures);
    // Too few pictures for the usual rule: any other picture, or none when there is no other.
    if (pictures < 2) return kBlank;
    // Draws from one picture fewer and steps over the target. With 4 pictures and target 1 the
    // draw is 0, 1 or 2, which becomes 0, 2 or 3.
    int other = tf::Random::Range(0, pictures - 1);
    if (other >= idTarget) ++other;
    return other;
}

// Deals a new round: lowers the counts for the turn, blanks the tiles, shows random pictures on
// some of them, picks a target and then adjusts the shown tiles towards soODung targets. The
// counts are changed in place, so each call builds on the result of the one before.
void GroundGenerate::SetTextures() {
    const int c = GameManager::countingTurn;
    tf::Log::Info("Luot choi: " + std::to_string(c));
    tf::Log::Info("Giam o hien thi");
    // Starting from 5 shown tiles, calls at turn counts 1, 2 and 3 show 5, 4 and 3. Both counts
    // stop at 1, so a round keeps something to show and to find. Sizes other than 3 and 4 keep
    // their loaded counts.
    if (level.size == 3) {
        if (c > 1) --soOHienThi;
        soOHienThi = std::max(soOHienThi, 1);
        if (c == 3) --soODung;
        soODung = std::max(soODung, 1);
    } else if (level.size == 4) {
        // The extra steps at turns 3 and 5 add to the regular one. Starting from 10, turn counts 1
        // to 5 give 9, 8, 6, 5 and 3, and 3 is the floor.
        if (c > 0) --soOHienThi;
        if (c == 3) --soOHienThi;
        if (c == 5) --soOHienThi;
        soOHienThi = std::max(soOHienThi, 3);
        if (c > 1) --soODung;
        soODung = std::max(soODung, 1);
    }

    // Indices of the tiles not dealt a picture yet. Blanking resets the ids as well, so a picture
    // from the last round cannot count as a hit in this one.
    std::vector<int> free;
    for (size_t i = 0; i < cubeObjects.size(); ++i)
        if (CubeObject* tile = Tile(i)) {
            free.push_back(static_cast<int>(i));
            tile->SetTextureSurface(nullptr, kBlank);
            tile->SetActiveSurface(false);
        }

    if (listTextures.empty()) {
        // Nothing can be shown; the round plays on a blank board instead of failing.
        if (!warnedNoPictures_) tf::Log::Error("GroundGenerate has no pictures; the tiles stay blank");
        warnedNoPictures_ = true;
        // All tiles now carry id -10, so none of them matches target 0.
        idTarget = 0;
        return;
    }
    const int pictures = static_cast<int>(listTextures.size());

    std::vector<CubeObject*> shown;
    // Each drawn index leaves the list, so no tile is dealt twice, and the loop ends early when
    // the tiles run out. Pictures may repeat.
    for (int n = 0; n < soOHienThi && !free.empty(); ++n) {
        const int k = tf::Random::Range(0, Count(free));
        const int id = tf::Random::Range(0, pictures);
        tf::Log::Info("Contract: " + std::to_string(free[k]));
        CubeObject* tile = Tile(static_cast<size_t>(free[k]));
        tile->SetTextureSurface(listTextures[id], id);
        tile->ShowHint(false);
        shown.push_back(tile);
        free.erase(free.begin() + k);
    }
    idTarget = tf::Random::Range(0, pictures);

    if (Utils::pLevel() == 1) {
        // The tutorial's fixed layout: one target tile and two wrong ones on the 3 x 3 board.
        idTarget = 2;
        // Wipes the random deal above, so that only the fixed tiles show a picture.
        for (size_t i = 0; i < cubeObjects.size(); ++i)
            if (CubeObject* tile = Tile(i)) tile->SetTextureSurface(nullptr, kBlank);
        const auto place = [&](size_t index, int picture, int id) {
            CubeObject* tile = Tile(index);
            if (tile && picture < pictures) tile->SetTextureSurface(listTextures[picture], id);
        };
        // Index 7 is row 2, column 1 when W is 3. Its id is the only one of the three that equals
        // the target.
        place(7, 2, 2);
        place(2, 1, 1);
        place(3, 3, 5);
        return;
    }

    // Tiles that show the target by chance, before the number is corrected.
    std::vector<CubeObject*> hits;
    for (size_t i = 0; i < cubeObjects.size(); ++i)
        if (CubeObject* tile = Tile(i); tile && tile->id == idTarget && tile->surfaceShown())
            hits.push_back(tile);
    if (Count(hits) > soODung) {
        // Too many targets: random ones get another picture until soODung are left. With 4 hits
        // and soODung at 2, two are changed. Erasing the entry keeps a changed tile from being
        // picked again.
        while (Count(hits) > soODung) {
            const int k = tf::Random::Range(0, Count(hits));
            const int picture = ReplacementPicture();
            if (picture == kBlank)
                hits[k]->SetTextureSurface(nullptr, kBlank);
            else
                hits[k]->SetTextureSurface(listTextures[picture], picture);
            hits.erase(hits.begin() + k);
        }
    } else {
        // Too few targets: shown tiles with another picture are turned into targets in the order
        // they were dealt. With one hit and soODung at 2, the first such tile changes. If fewer
        // tiles are shown than needed, all of them end up as targets.
        int need = soODung - Count(hits);
        for (CubeObject* tile : shown) {
            if (tile->id == idTarget) continue;
            if (need > 0) {
                tile->SetTextureSurface(listTextures[idTarget], idTarget);
                --need;
            }
        }
    }
}

void GroundGenerate::SetTargetEmoji() {
    std::vector<CubeObject*> targets;
    for (size_t i = 0; i < cubeObjects.size(); ++i)
        if (CubeObject* tile = Tile(i); tile && tile->id == idTarget) {
            targets.push_back(tile);
            if (Utils::pLevel() <= 3) tile->ShowHint(true);
        }
    // The range test also covers an empty picture list, where idTarget is 0 but there is nothing
    // to show; the surface then stays hidden.
    if (tf::MeshRenderer* surface = TargetSurface();
        surface && idTarget >= 0 && idTarget < static_cast<int>(listTextures.size())) {
        surface->gameObject().SetActive(true);
        surface->material().mainTexture = listTextures[idTarget];
    }
    // Raised even when no tile matches, so listeners can receive an empty list.
    GameMaster::OnNotifyEnemyMove.Raise(targets);
}

// Uses the same step and offset as GenerateBoard, so the point lies over the centre of a random
// cell on x and z. The height is 0, not the generator's. The board has to be built first: until
// then W and H are 0.
glm::vec3 GroundGenerate::GetRandomPositionInBoard() const {
    const int a = tf::Random::Range(0, W);
    const int b = tf::Random::Range(0, H);
    const glm::vec3 origin = transform().position();
    return glm::vec3(a * step() - offset.x + origin.x, 0.0f, b * step() - offset.z + origin.z);
}

const CubeObject* GroundGenerate::TileUnderFeet(const glm::vec3& feet, float footing) const {
    // Half the edge serves both as the reach to each side and as the height of the top above the
    // centre. With the default sizes a resting tile's centre is at -0.25 - 0.5 = -0.75, which puts
    // its top at 0.15.
    const float half = 0.5f * size;
    for (size_t i = 0; i < cubeObjects.size(); ++i) {
        const CubeObject* tile = Tile(i);
        if (!tile || !tile->gameObject().activeInHierarchy()) continue;
        const glm::vec3 centre = tile->transform().position();
        if (std::abs(feet.x - centre.x) <= half && std::abs(feet.z - centre.z) <= half &&
            std::abs(feet.y - (centre.y + half)) <= footing)
            return tile;
    }
    return nullptr;
}

// Blank tiles count as wrong too. The result is null when every tile matches `targetId` or there
// are no tiles.
tf::Transform* GroundGenerate::GetRandomWrongPos(int targetId) const {
    std::vector<CubeObject*> wrong;
    for (size_t i = 0; i < cubeObjects.size(); ++i)
        if (CubeObject* tile = Tile(i); tile && tile->id != targetId) wrong.push_back(tile);
    tf::Log::Info("Count: " + std::to_string(wrong.size()));
    if (wrong.empty()) return nullptr;
    return &wrong[tf::Random::Range(0, Count(wrong))]->transform();
}

void GroundGenerate::HideAllHints() {
    for (size_t i = 0; i < cubeObjects.size(); ++i)
        if (CubeObject* tile = Tile(i)) tile->ShowHint(false);
}

void GroundGenerate::ActiveCubeDown() {
    const GameManager* manager = GameManager::Instance();
    // Applies the same rule as CubeObject::MoveDown, once for the whole board.
    if (Utils::pLevel() >= 2 && manager && manager->IsEndGame()) return;
    for (size_t i = 0; i < cubeObjects.size(); ++i)
        if (CubeObject* tile = Tile(i)) tile->MoveDown(idTarget);
}

void GroundGenerate::MoveUp() {
    HideTargetSurface();
    // Tiles that never sank get the order too; they are already at their rest point and arrive on
    // their next update.
    for (size_t i = 0; i < cubeObjects.size(); ++i)
        if (CubeObject* tile = Tile(i)) tile->MoveUp();
}

// Clears the rising flags instead of setting them, so unlike MoveUp it does not lead to
// ResetCountDownGround calls.
void GroundGenerate::ResetImmediate() {
    HideTargetSurface();
    for (size_t i = 0; i < cubeObjects.size(); ++i)
        if (CubeObject* tile = Tile(i)) tile->ResetImmediate();
}
