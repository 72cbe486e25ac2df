/*
 * Runs a simulated review as a routine on unscaled time; a failed request ends it before any flow
 * is counted, yet the rate flag is set regardless.
 */
#include "game/services/InApReview.h"

#include "engine/log/Log.h"
#include "game/persistence/Utils.h"

void InApReview::ShowReview() {
    tf::Log::Info("Review");
    StartRoutine(RequestReviews());
    Utils::set_Rate(true);
}

tf::Routine InApReview::RequestReviews() {
    co_await tf::WaitUnscaled{requestSeconds};
    if (failRequest) {
        tf::Log::Warning("The store review information could not be had");
        co_return;
    }
    reviewInfo_ = true;
    ++flowsLaunched_;
    co_await tf::WaitUnscaled{flowSeconds};
    ++flowsFinished_;
    reviewInfo_ = false;
}
