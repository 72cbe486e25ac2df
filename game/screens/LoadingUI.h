#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/time/Routine.h"

namespace tf {
class AsyncOperation;
}

/// The loading screen's logic: loads "Gameplay" in the background and lets the switch happen no
/// earlier than three seconds after the loading screen first shows.
class LoadingUI : public tf::Component {
  public:
    /// Seconds the loading screen stays up at least.
    static constexpr float kMinimumSeconds = 3.0f;

    /// The load under way, for tests; null before the first activation or without a scene manager.
    const std::shared_ptr<tf::AsyncOperation>& operation() const { return operation_; }

  protected:
    void OnEnable() override;

  private:
    tf::Routine LoadGameplay();
    tf::Routine AllowAfter(float seconds);

    std::shared_ptr<tf::AsyncOperation> operation_;
    bool started_ = false;
    float startedAt_ = 0.0f;
};
