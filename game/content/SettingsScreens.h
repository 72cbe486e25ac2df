#pragma once

#include <array>

namespace tf {
class Button;
class Canvas;
class Scene;
}  // namespace tf
class PausePanel;
class SettingsPanel;
class SettingsToggle;
class UiController;

/// The settings and pause panels' main pieces, for the programs and the tests that drive them.
struct SettingsScreensRefs {
    SettingsPanel* settings = nullptr;
    PausePanel* pause = nullptr;
    /// The menu's gear button, which opens the settings.
    tf::Button* gear = nullptr;
    /// The settings card's round close button.
    tf::Button* close = nullptr;
    /// The play screen's pause button.
    tf::Button* pauseButton = nullptr;
    tf::Button* resume = nullptr;
    tf::Button* home = nullptr;
    /// The toggles of each card, in the order Sound, Music, Vibration.
    std::array<SettingsToggle*, 3> settingsToggles{};
    std::array<SettingsToggle*, 3> pauseToggles{};
};

/// Puts the gear button on the controller's menu and the pause button on its play screen, and
/// builds the hidden settings and pause panels on `canvas`, over every screen but the message
/// popup. Call after the other screens are built, inside the scene's build scope.
SettingsScreensRefs BuildSettingsScreens(tf::Scene& scene, tf::Canvas& canvas, UiController& ui);
