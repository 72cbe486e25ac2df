/*
 * Gives other screens one shared entry point for showing messages, so they need no reference to
 * the popup itself.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/render/Texture.h"
#include "game/core/Singleton.h"

class MessagePopup;

/// Holds the shared message popup.
class MessageUI : public Singleton<MessageUI> {
  public:
    MessagePopup* message = nullptr;

    void OpenMessage(const std::string& title, const std::string& mainText, const tf::TextureRef& mainSprite,
                     std::function<void()> callback);
};
