#pragma once

#include "engine/time/Routine.h"
#include "game/core/Singleton.h"

/// Asks for a store review once, at the level the remote settings name. The platform's review
/// flow is simulated: the review information arrives after `requestSeconds` (unless
/// `failRequest`), then the flow runs for `flowSeconds`, both in unscaled time.
class InApReview : public Singleton<InApReview> {
  public:
    /// Time until the review information arrives, seconds.
    float requestSeconds = 0.5f;
    /// Time the player spends in the review flow, seconds.
    float flowSeconds = 2.0f;
    /// The review information request fails while set.
    bool failRequest = false;

    /// Logs "Review", starts the review flow and marks the review as asked (Utils::set_Rate(true))
    /// at once, without waiting for the flow.
    void ShowReview();

    /// Review flows launched so far, for tests.
    int flowsLaunched() const { return flowsLaunched_; }
    /// Review flows that have ended, for tests.
    int flowsFinished() const { return flowsFinished_; }
    /// The review information is held (between its arrival and the end of the flow).
    bool hasReviewInfo() const { return reviewInfo_; }

  private:
    tf::Routine RequestReviews();

    bool reviewInfo_ = false;
    int flowsLaunched_ = 0;
    int flowsFinished_ = 0;
};
