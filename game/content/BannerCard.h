#pragma once

#include "engine/scene/Component.h"

namespace tf {
class Scene;
class Transform;
}  // namespace tf

/// The banner the simulated ad network shows in the screen's banner strip: a white card with an
/// "AD" badge that says plainly it stands in for a real banner. Built hidden into the strip; the
/// strip itself draws nothing, so a build without ads leaves it empty.
class BannerCard : public tf::Component {
  public:
    /// The first card of `scene`, or null.
    static BannerCard* In(tf::Scene& scene);
    /// Builds the card into `strip`, filling it, hidden.
    static BannerCard& Build(tf::Scene& scene, tf::Transform& strip);

    void Show();
    void Hide();
    bool isShown() const;
};
