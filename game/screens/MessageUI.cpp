/*
 * Forwards a message to the popup it holds, and drops it silently when no popup is set.
 */
#include "game/screens/MessageUI.h"

#include <utility>

#include "game/screens/MessagePopup.h"

void MessageUI::OpenMessage(const std::string& title, const std::string& mainText,
                            const tf::TextureRef& mainSprite, std::function<void()> callback) {
    if (message) message->OnShow(title, mainText, mainSprite, std::move(callback));
}
