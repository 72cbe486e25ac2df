/*
 * Fills and animates one reusable popup. OnShow replaces the previous message's texts, picture and
 * button callback and grows the panel in; ClosePopup shrinks it and deactivates the object when
 * the tween ends.
 */
#include "game/screens/MessagePopup.h"

#include <memory>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/tween/Shortcuts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
// The one listener of a shown message, shared by all the popup's buttons.
struct MessageListener {
    std::function<void()> callback;
    void Run() const {
        if (callback) callback();
    }
};

constexpr float kGrowSeconds = 0.2f;
}  // namespace

void MessagePopup::Awake() {
    CollectButtons();
}

void MessagePopup::CollectButtons() {
    btns = GetComponentsInChildren<tf::Button>(false);
}

void MessagePopup::OnShow(const std::string& title, const std::string& text, const tf::TextureRef& mainSprite,
                          std::function<void()> callback) {
    // The buttons' listeners share ownership of this one object, so the callback outlives this
    // call and stays alive until the next message replaces them.
    auto listener = std::make_shared<MessageListener>(MessageListener{std::move(callback)});
    gameObject().SetActive(true);
    if (mainContent) {
        // A close still running would hide this message when it ends.
        tf::DoKill(mainContent->transform());
        mainContent->transform().SetLocalScale(glm::vec3(0.0f));
    }
    if (btns.empty()) CollectButtons();
    for (tf::Button* button : btns) {
        // Without this, a press would also run the callbacks of earlier messages.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([listener] { listener->Run(); });
    }
    if (header) header->text = title;
    if (mainText) mainText->text = text;
    if (mainImage) {
        if (!mainSprite) {
            mainImage->gameObject().SetActive(false);
        } else {
            // An earlier message without a picture may have switched the image off.
            mainImage->gameObject().SetActive(true);
            mainImage->sprite = mainSprite;
            mainImage->SetNativeSize();
        }
    }
    if (mainContent) tf::DoScale(mainContent->transform(), 1.0f, kGrowSeconds);
}

void MessagePopup::ClosePopup() {
    // With no panel to shrink there is no tween end to wait for, so the popup hides at once.
    if (!mainContent) {
        gameObject().SetActive(false);
        return;
    }
    tf::DoScale(mainContent->transform(), 0.0f, kGrowSeconds)
        .OnComplete([self = tf::Handle<MessagePopup>(this)] {
            if (self) self->gameObject().SetActive(false);
        });
}
