#include "engine/audio/AudioLimiter.h"

#include <algorithm>
#include <cmath>

namespace tf {
namespace {
// Once this close to unity (-0.009 dB) the gain is unity, so quiet sound passes exactly as it was
// mixed.
constexpr float kUnitySnap = 1e-3f;

// The highest gain that keeps a frame under the threshold.
float FrameLimit(const float* frame) {
    const float peak = std::max(std::abs(frame[0]), std::abs(frame[1]));
    return peak > AudioLimiter::kThreshold ? AudioLimiter::kThreshold / peak : 1.0f;
}
}  // namespace

AudioLimiter::AudioLimiter(int sampleRate) {
    SetSampleRate(sampleRate);
}

void AudioLimiter::SetSampleRate(int sampleRate) {
    if (sampleRate <= 0) return;
    lookAhead_ =
        std::max(1, static_cast<int>(std::lround(kLookAheadSeconds * static_cast<float>(sampleRate))));
    fall_ = 1.0f / static_cast<float>(lookAhead_);
    keep_ = std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(sampleRate)));
}

void AudioLimiter::Process(float* mix, int frames, const float* next, int nextFrames) {
    if (!mix || frames <= 0) return;
    if (!next) nextFrames = 0;
    nextFrames = std::clamp(nextFrames, 0, lookAhead_);
    const int total = frames + nextFrames;
    allowed_.resize(static_cast<size_t>(total));

    // Backwards: a frame may keep at most its own limit, and at most a fixed step above what
    // the frame after it keeps, so the gain can come down to any later peak's limit in time.
    float after = 1.0f;
    for (int i = total - 1; i >= 0; --i) {
        const float* frame = i < frames ? mix + 2 * i : next + 2 * (i - frames);
        after = std::min(FrameLimit(frame), after + fall_);
        allowed_[static_cast<size_t>(i)] = after;
    }
    // Forwards: the gain rises back towards unity on its own and falls to whatever is allowed.
    // It is kept as its distance below unity, which shrinks by a share a frame without stalling
    // on the float steps near 1.
    float below = reduction_;
    for (int i = 0; i < frames; ++i) {
        below *= keep_;
        if (below < kUnitySnap) below = 0.0f;
        below = std::max(below, 1.0f - allowed_[static_cast<size_t>(i)]);
        if (below > 0.0f) {
            const float gain = 1.0f - below;
            mix[2 * i] *= gain;
            mix[2 * i + 1] *= gain;
        }
    }
    reduction_ = below;
}

}  // namespace tf
