/*
 * Redraws the row of progress points from the saved progress whenever it is enabled: reached
 * points coloured, the bar filled up to the latest one, and that one pulsing.
 */
#include "game/screens/ProgressPanel.h"

#include "engine/scene/Transform.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Image.h"
#include "game/persistence/Utils.h"

void ProgressPanel::OnEnable() {
    Init();
}

void ProgressPanel::Init() {
    indexProgressPoint = Utils::LevelProgress();
    const int count = static_cast<int>(progressPoints.size());
    for (tf::Image* point : progressPoints) {
        if (!point) continue;
        // The pulse of an earlier showing stops here, so only one point ever pulses.
        tf::DoKill(point->transform());
        point->transform().SetLocalScale(glm::vec3(1.0f));
        point->color = deactiveColor;
    }
    for (int i = 0; i < indexProgressPoint && i < count; ++i)
        if (progressPoints[i]) progressPoints[i]->color = activeColor;
    // Progress 3 of 5 points fills (3 - 1) / (5 - 1) = 0.5; a single point would divide by zero.
    if (progressFilled && count > 1)
        progressFilled->fillAmount =
            static_cast<float>(indexProgressPoint - 1) / static_cast<float>(count - 1);
    // Progress counts from 1 and the list from 0; values outside the list pulse nothing.
    if (indexProgressPoint >= 1 && indexProgressPoint <= count && progressPoints[indexProgressPoint - 1])
        tf::DoScale(progressPoints[indexProgressPoint - 1]->transform(), kPulseScale, kPulseSeconds)
            .SetLoops(-1, tf::LoopType::Yoyo);
}
