#pragma once

#include <glm/glm.hpp>

namespace tf {
class Canvas;
class Scene;
}  // namespace tf
class LoadingSpinner;
class LoadingUI;

/// The loading scene's main pieces, for the program and the tests.
struct LoadingRefs {
    tf::Canvas* canvas = nullptr;
    LoadingUI* loading = nullptr;
    LoadingSpinner* spinner = nullptr;
};

/// Builds the start-up scene, "Loading": the title, a turning spinner, a filling bar and the
/// LoadingUI that brings in "Gameplay". `screenSize` is the window's drawable size, pixels.
LoadingRefs BuildLoadingScene(tf::Scene& scene, glm::vec2 screenSize = {1080.0f, 1920.0f});
