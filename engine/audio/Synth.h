#pragma once

// The synthesiser's building blocks: oscillators, envelopes, filters and a loudness measure, for
// sounds made in code at one fixed sample rate. Every block is deterministic (the noise is seeded),
// so the same calls make the same samples on every run and every machine.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tf::synth {

/// Samples a second of everything made with these blocks.
constexpr int kRate = 48000;
/// Seconds a sample.
constexpr float kDt = 1.0f / static_cast<float>(kRate);
constexpr float kPi = 3.14159265f;

using Samples = std::vector<float>;

/// Samples in `seconds`, rounded.
inline int Frames(float seconds) {
    return static_cast<int>(std::lround(seconds * static_cast<float>(kRate)));
}

/// The pitch of MIDI note `midi`, Hz.
inline float NoteHz(float midi) {
    return 440.0f * std::exp2((midi - 69.0f) / 12.0f);
}

// The fraction of `x` in 0..1; cheaper than std::floor in the inner loops.
inline float Fraction(float x) {
    const float f = x - static_cast<float>(static_cast<int>(x));
    return f < 0.0f ? f + 1.0f : f;
}

// A sine by table lookup: the music alone needs millions of them.
class SineTable {
  public:
    SineTable() {
        for (int i = 0; i < kSize + 2; ++i)
            table_[i] = static_cast<float>(std::sin(2.0 * 3.14159265358979 * i / kSize));
    }
    // `phase` in cycles, any value.
    float operator()(float phase) const {
        const float x = Fraction(phase) * kSize;
        const int i = static_cast<int>(x);
        return table_[i] + (table_[i + 1] - table_[i]) * (x - static_cast<float>(i));
    }

  private:
    static constexpr int kSize = 4096;
    std::array<float, kSize + 2> table_{};
};

inline const SineTable kSineTable;

inline float Sine(float phase) {
    return kSineTable(phase);
}

// Our own noise (xorshift), seeded per sound, so every run makes the same samples.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    // -1..1
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }
    // a..b
    float Range(float a, float b) { return a + (b - a) * 0.5f * (Next() + 1.0f); }

  private:
    std::uint32_t state_;
};

// A sine and cosine pair turned by a fixed angle each sample: the cheapest steady sine, and with
// its cosine the second and third harmonics come for free.
class Rotor {
  public:
    explicit Rotor(float hz) : c_(std::cos(2.0f * kPi * hz * kDt)), s_(std::sin(2.0f * kPi * hz * kDt)) {}
    // The sine of this sample; `cosine` gets its cosine. Then turns on.
    float Step(float& cosine) {
        const float y = y_, x = x_;
        x_ = x * c_ - y * s_;
        y_ = x * s_ + y * c_;
        cosine = x;
        return y;
    }

  private:
    float c_, s_;
    float x_ = 1.0f, y_ = 0.0f;
};

// A phase accumulator in cycles.
struct Phase {
    float value = 0.0f;
    // The phase of this sample; then moves on by `hz`.
    float Step(float hz) {
        const float p = value;
        value = Fraction(value + hz * kDt);
        return p;
    }
};

// Smooths the jump of a saw or pulse wave over one sample, so high notes do not alias harshly.
inline float Blep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

inline float Saw(float p, float hz) {
    return 2.0f * p - 1.0f - Blep(p, hz * kDt);
}

inline float Pulse(float p, float hz, float width) {
    const float dt = hz * kDt;
    const float q = Fraction(p + 1.0f - width);
    return (p < width ? 1.0f : -1.0f) + Blep(p, dt) - Blep(q, dt);
}

// Rises linearly over `attack` seconds, then falls away with time constant `tau`.
inline float Strike(float t, float attack, float tau) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}

// 0 before `start`, rising to 1 over `ramp` seconds.
inline float Ramp(float t, float start, float ramp) {
    return std::clamp((t - start) * (1.0f / ramp), 0.0f, 1.0f);
}

// An exponential fall from 1 with time constant `tau` seconds, a sample at a time (cheaper than
// std::exp in the inner loops).
class Decay {
  public:
    explicit Decay(float tau) : fall_(std::exp(-kDt / tau)) {}
    float Next() {
        const float v = level_;
        level_ *= fall_;
        return v;
    }

  private:
    float level_ = 1.0f;
    float fall_;
};

class OnePole {
  public:
    void SetCutoff(float hz) { a_ = 1.0f - std::exp(-2.0f * kPi * hz * kDt); }
    float Low(float x) { return y_ += a_ * (x - y_); }
    float High(float x) { return x - Low(x); }

  private:
    float a_ = 1.0f;
    float y_ = 0.0f;
};

// A state-variable filter (trapezoidal), for resonant band and low passes.
class Svf {
  public:
    struct Out {
        float low, band, high;
    };
    void Set(float hz, float q) {
        const float g = std::tan(kPi * std::min(hz, 0.45f * kRate) * kDt);
        k_ = 1.0f / q;
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    Out Process(float x) {
        const float a1 = a1_, a2 = a2_, a3 = a3_;
        const float v3 = x - ic2_;
        const float v1 = a1 * ic1_ + a2 * v3;
        const float v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }

  private:
    float k_ = 1.0f, a1_ = 1.0f, a2_ = 0.0f, a3_ = 0.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
};

// RMS of the loudest 50 ms of `s`, or of all of it when shorter.
inline float LoudestRms(const Samples& s) {
    const size_t window = std::min(s.size(), static_cast<size_t>(Frames(0.05f)));
    if (window == 0) return 0.0f;
    double sum = 0.0, best = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        sum += static_cast<double>(s[i]) * s[i];
        if (i >= window) sum -= static_cast<double>(s[i - window]) * s[i - window];
        best = std::max(best, sum);
    }
    return static_cast<float>(std::sqrt(best / static_cast<double>(window)));
}

}  // namespace tf::synth
