/*
 * Counts the roster's living rivals and writes the number into the play HUD, recounting on enable
 * and in LateUpdate. The text and the pill are written only when they differ from what is shown.
 */
#include "game/screens/RivalsCounter.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/characters/EnemyBase.h"
#include "game/characters/EnemySpawn.h"
#include "game/screens/UiController.h"

namespace {
bool Shown(const tf::GameObject* object) {
    return object && object->activeInHierarchy();
}
}  // namespace

int RivalsCounter::RivalsStanding() {
    const EnemySpawn* roster = EnemySpawn::Instance();
    if (!roster) return 0;
    int standing = 0;
    // Empty slots and objects without an EnemyBase are not counted.
    for (const auto& rival : roster->enemies())
        if (rival)
            if (const EnemyBase* enemy = rival->GetComponent<EnemyBase>(); enemy && !enemy->isDead)
                ++standing;
    return standing;
}

void RivalsCounter::OnEnable() {
    Refresh();
}

void RivalsCounter::LateUpdate() {
    Refresh();
}

void RivalsCounter::Refresh() {
    const UiController* ui = UiController::Instance();
    const bool resultOpen = ui && (Shown(ui->WinPanel) || Shown(ui->LosePanel));
    // A visible pill with a result screen open (true == true) must change; true against false
    // already fits.
    if (content && content->activeSelf() == resultOpen) content->SetActive(!resultOpen);
    if (!countText) return;
    const std::string count = std::to_string(RivalsStanding());
    if (countText->text != count) countText->text = count;
}
