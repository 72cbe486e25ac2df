#include "game/screens/AnimationButton1.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Shortcuts.h"
#include "game/feedback/SoundManager.h"
#include "game/services/Vibrator.h"

namespace {
constexpr float kPopScale = 1.1f;
constexpr float kPopSeconds = 0.05f;
}  // namespace

void AnimationButton1::OnPointerClick(const tf::PointerEventData& /*eventData*/) {
    tf::Transform* node = &transform();
    tf::DoKill(*node);
    node->SetLocalScale(glm::vec3(1.0f));
    // On unscaled time: buttons pop on the pause panel too, while the game's time stands still.
    tf::DoScale(*node, kPopScale, kPopSeconds).SetUpdate(true).OnComplete([node] {
        tf::DoScale(*node, 1.0f, kPopSeconds).SetUpdate(true);
    });
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(sound->button);
    Vibrator::Vibrate(40);
}
