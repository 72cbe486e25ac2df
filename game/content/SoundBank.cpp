#include "game/content/SoundBank.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <map>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/log/Log.h"

namespace {
using Clip = std::shared_ptr<const tf::AudioClip>;
using namespace tf::synth;
static_assert(SoundBank::kSampleRate == tf::synth::kRate,
              "the bank's clips are made at the synthesiser's rate");

// How loud a one-shot is made: the RMS of its loudest 50 ms, unless that would take its peak past
// `peak`. Set by loudness, not by peak, the effects sound about as loud as each other and sit a few
// dB over the music's loudest moments (about -22 dB at the music source's volume) instead of
// over it by as much as their shapes happen to allow; the peak limit keeps the short clicks,
// whose loudness is mostly one peak, from getting spiky, and leaves room for several at once.
struct Level {
    float loudnessDb;
    float peak;
};
// Effects of play and of the screens: coins, knocks, the clock's end, the progress bar.
constexpr Level kEffectLevel{-15.0f, 0.5f};
// The result and reward jingles: a little over the effects.
constexpr Level kJingleLevel{-14.0f, 0.6f};
// Clicks (the clock's tick, a button): set by their peak.
constexpr Level kClickLevel{-15.0f, 0.55f};
// Footsteps: soft, under everything else, about as loud as the music at their sources' volumes.
constexpr Level kStepLevel{-16.0f, 0.45f};

// Fades the last few milliseconds so a one-shot never stops on a sample away from zero, then
// scales it to `level`.
Clip Finish(const char* name, Samples s, Level level) {
    const int fade = std::min<int>(Frames(0.008f), static_cast<int>(s.size()));
    for (int i = 0; i < fade; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    float top = 0.0f;
    for (float v : s)
        top = std::max(top, std::abs(v));
    const float loudness = LoudestRms(s);
    float scale = 1.0f;
    if (top > 0.0f) scale = std::min(std::pow(10.0f, level.loudnessDb / 20.0f) / loudness, level.peak / top);
    for (float& v : s)
        v *= scale;
    return tf::AudioClip::FromSamples(name, std::move(s), 1, kRate);
}

// A crisp woodblock tick: a resonant knock on two inharmonic partials and a tiny noise click.
Clip MakeTick() {
    Samples s(Frames(0.09f));
    Noise noise(11);
    Svf ring;
    ring.Set(2600.0f, 9.0f);
    Phase a, b;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float click = noise.Next() * std::exp(-t / 0.0015f);
        const float wood = 0.7f * Sine(a.Step(1850.0f)) * std::exp(-t / 0.012f) +
                           0.35f * Sine(b.Step(3170.0f)) * std::exp(-t / 0.006f);
        s[i] = Ramp(t, 0.0f, 0.0004f) * (wood + 1.5f * ring.Process(click).band);
    }
    return Finish("tick", std::move(s), kClickLevel);
}

// The clock running out: a struck gong over a short low buzz.
Clip MakeEndClock() {
    Samples s(Frames(1.5f));
    struct Partial {
        float ratio, gain, tau;
    };
    constexpr Partial kPartials[] = {{1.0f, 1.0f, 0.9f},  {1.004f, 0.6f, 0.8f}, {2.0f, 0.55f, 0.6f},
                                     {2.76f, 0.5f, 0.5f}, {4.07f, 0.3f, 0.3f},  {5.4f, 0.2f, 0.22f},
                                     {6.8f, 0.14f, 0.15f}};
    constexpr float kBase = 196.0f;
    std::vector<Rotor> partials;
    std::vector<Decay> decays;
    for (const Partial& p : kPartials) {
        partials.emplace_back(kBase * p.ratio);
        decays.emplace_back(p.tau);
    }
    Phase buzz;
    OnePole buzzTone, strikeTone;
    buzzTone.SetCutoff(1400.0f);
    strikeTone.SetCutoff(3000.0f);
    Noise noise(23);
    Decay strikeFall(0.01f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        float gong = 0.0f;
        float cosine = 0.0f;
        for (size_t p = 0; p < std::size(kPartials); ++p)
            gong += kPartials[p].gain * partials[p].Step(cosine) * decays[p].Next();
        gong *= Ramp(t, 0.0f, 0.002f);
        float hit = 0.0f;
        if (t < 0.36f) {
            const float strike = Ramp(t, 0.0f, 0.0005f) * strikeTone.Low(noise.Next()) * strikeFall.Next();
            const float buzzEnv = Ramp(t, 0.0f, 0.005f) * (1.0f - Ramp(t, 0.28f, 0.08f));
            hit = 0.8f * strike + 0.35f * buzzTone.Low(Pulse(buzz.Step(110.0f), 110.0f, 0.5f)) * buzzEnv;
        }
        s[i] = 0.5f * gong + hit;
    }
    return Finish("endClock", std::move(s), kEffectLevel);
}

// A bright bell-like note for the jingles: a fundamental with its second and third harmonics.
class BrightNote {
  public:
    BrightNote(float midi, float tau) : rotor_(NoteHz(midi)), decay_(tau) {}
    // The next sample, `t` seconds into the note.
    float Next(float t) {
        float c = 0.0f;
        const float x = rotor_.Step(c);
        const float tone = 0.6f * x + 0.3f * x * c + 0.25f * x * (3.0f - 4.0f * x * x);
        return tone * Ramp(t, 0.0f, 0.003f) * decay_.Next();
    }

  private:
    Rotor rotor_;
    Decay decay_;
};

// Sparkles: short high pings at seeded random moments of [from, to) seconds.
void AddSparkles(Samples& s, std::uint32_t seed, int count, float from, float to, float gain) {
    Noise random(seed);
    for (int n = 0; n < count; ++n) {
        const float start = random.Range(from, to);
        const float hz = random.Range(2500.0f, 7000.0f);
        const float level = gain * random.Range(0.5f, 1.0f);
        Rotor ping(hz);
        Decay decay(0.03f);
        const int first = Frames(start);
        const int length = std::min(Frames(0.15f), static_cast<int>(s.size()) - first);
        for (int i = 0; i < length; ++i) {
            float c = 0.0f;
            s[first + i] +=
                level * Ramp(static_cast<float>(i) * kDt, 0.0f, 0.001f) * ping.Step(c) * decay.Next();
        }
    }
}

// Level won: a quick rising arpeggio into a ringing, slightly chorused major chord with sparkles.
Clip MakeWin() {
    Samples s(Frames(1.4f));
    constexpr float kGap = 0.085f;
    constexpr float kChordAt = 4 * kGap;
    std::vector<BrightNote> arpeggio;
    for (float midi : {72.0f, 76.0f, 79.0f, 84.0f})
        arpeggio.emplace_back(midi, 0.09f);
    std::vector<BrightNote> chord;
    for (float midi : {84.0f, 84.08f, 88.0f, 87.93f, 91.0f})
        chord.emplace_back(midi, 0.45f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        float v = 0.0f;
        for (size_t n = 0; n < arpeggio.size(); ++n) {
            const float local = t - static_cast<float>(n) * kGap;
            if (local >= 0.0f && local < 0.7f) v += arpeggio[n].Next(local);
        }
        const float local = t - kChordAt;
        if (local >= 0.0f)
            for (BrightNote& note : chord)
                v += 0.4f * note.Next(local);
        s[i] = v;
    }
    AddSparkles(s, 31, 10, kChordAt, 1.1f, 0.25f);
    return Finish("win", std::move(s), kJingleLevel);
}

// Level lost: four falling trombone-like notes, a plunger "wah" on each, the last one wobbling
// and sagging.
Clip MakeLose() {
    Samples s(Frames(1.8f));
    struct Note {
        float midi, start, length;
    };
    constexpr Note kNotes[] = {
        {58.0f, 0.0f, 0.3f}, {57.0f, 0.34f, 0.3f}, {56.0f, 0.68f, 0.3f}, {55.0f, 1.02f, 0.74f}};
    Phase phase, sub;
    Svf tone;
    float hz = NoteHz(kNotes[0].midi);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        float v = 0.0f;
        for (const Note& n : kNotes) {
            const float local = t - n.start;
            if (local < 0.0f || local >= n.length) continue;
            // Pitch and filter move slowly, so they are worked out every 16 samples.
            if (i % 16 == 0) {
                float midi = n.midi - 0.15f * local / n.length;
                if (&n == &kNotes[3])
                    midi += 0.25f * Sine(6.0f * local) * Ramp(local, 0.15f, 0.2f) - Ramp(local, 0.42f, 0.3f);
                hz = NoteHz(midi);
                const float wah = std::sin(kPi * std::min(local / std::min(n.length, 0.3f), 1.0f));
                tone.Set(300.0f + 1500.0f * wah * wah, 1.6f);
            }
            const float env = Ramp(local, 0.0f, 0.02f) * (1.0f - Ramp(local, n.length - 0.05f, 0.05f));
            const float raw = Saw(phase.Step(hz), hz) + 0.4f * Sine(sub.Step(hz * 0.5f));
            v = env * tone.Process(raw).low;
        }
        s[i] = v;
    }
    return Finish("lose", std::move(s), kJingleLevel);
}

// A coin: two quick chime notes, the second ringing out.
Clip MakeCoin() {
    Samples s(Frames(0.5f));
    constexpr float kSwitch = 0.075f;
    Phase phase;
    OnePole soften;
    soften.SetCutoff(6000.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float hz = t < kSwitch ? 987.77f : 1318.51f;
        const float p = phase.Step(hz);
        const float tone =
            0.7f * Sine(p) + 0.3f * Pulse(p, hz, 0.5f) + 0.2f * Sine(2.0f * p) * std::exp(-t / 0.05f);
        const float env = t < kSwitch ? Ramp(t, 0.0f, 0.002f) : std::exp(-(t - kSwitch) / 0.12f);
        s[i] = soften.Low(tone * env);
    }
    return Finish("coin", std::move(s), kEffectLevel);
}

// A soft pop: a sine that drops fast in pitch with a tiny click on top.
Clip MakeButton() {
    Samples s(Frames(0.08f));
    Noise noise(41);
    OnePole soften;
    soften.SetCutoff(3000.0f);
    Phase phase;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float hz = 350.0f + 1100.0f * std::exp(-t / 0.01f);
        const float pop = Sine(phase.Step(hz)) * Strike(t, 0.0005f, 0.015f);
        const float click = Ramp(t, 0.0f, 0.0003f) * soften.Low(noise.Next()) * std::exp(-t / 0.001f);
        s[i] = pop + 0.3f * click;
    }
    return Finish("button", std::move(s), kClickLevel);
}

// A new skin: a brassy fanfare (three pickups and a held major chord, saws through a low pass
// that opens as they swell) under a shower of sparkles.
Clip MakeRewardSkin() {
    Samples s(Frames(2.2f));
    constexpr float kPickups[] = {0.0f, 0.13f, 0.26f};
    constexpr float kPickupLength = 0.11f;
    constexpr float kChordAt = 0.4f, kChordLength = 1.6f;
    constexpr float kChord[] = {60.0f, 72.0f, 76.0f, 79.0f};
    const float pickupHz = NoteHz(67.0f);
    float chordHz[std::size(kChord)];
    for (size_t n = 0; n < std::size(kChord); ++n)
        chordHz[n] = NoteHz(kChord[n]);
    Phase pickup, chord[std::size(kChord)], shimmer;
    Svf pickupTone, chordTone;  // the filter is linear: one for the whole chord
    auto swell = [](float t, float length) {
        return Ramp(t, 0.0f, 0.03f) * (1.0f - Ramp(t, length - 0.04f, 0.04f));
    };
    auto opening = [](float t) {
        return 500.0f + 2600.0f * Ramp(t, 0.0f, 0.06f) * (0.6f + 0.4f * std::exp(-t / 0.4f));
    };
    float vibrato = 1.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        float v = 0.0f;
        if (t < kChordAt) {
            for (float start : kPickups) {
                const float local = t - start;
                if (local < 0.0f || local >= kPickupLength) continue;
                if (i % 16 == 0) pickupTone.Set(opening(local), 0.9f);
                v += swell(local, kPickupLength) *
                     pickupTone.Process(Saw(pickup.Step(pickupHz), pickupHz)).low;
            }
        }
        const float local = t - kChordAt;
        if (local >= 0.0f && local < kChordLength) {
            if (i % 16 == 0) {
                chordTone.Set(opening(local), 0.9f);
                vibrato = 1.0f + 0.003f * Sine(5.0f * t) * Ramp(t, 0.7f, 0.3f);
            }
            float saws = 0.0f;
            for (size_t n = 0; n < std::size(kChord); ++n)
                saws += Saw(chord[n].Step(chordHz[n] * vibrato), chordHz[n]);
            v += swell(local, kChordLength) * chordTone.Process(saws).low;
        }
        const float glow = Ramp(t, 0.4f, 0.05f) * (1.0f - Ramp(t, 1.2f, 0.2f));
        if (glow > 0.0f) {
            const float rise = Ramp(t, 0.4f, 0.9f);
            v +=
                0.12f * glow * Sine(shimmer.Step(1000.0f + 3000.0f * rise)) * (0.5f + 0.5f * Sine(14.0f * t));
        }
        s[i] = 0.5f * v;
    }
    AddSparkles(s, 53, 18, 0.4f, 1.9f, 0.18f);
    return Finish("rewardSkin", std::move(s), kJingleLevel);
}

// A knock: a low thump falling in pitch with a burst of dull noise, lightly saturated.
Clip MakeImpact() {
    Samples s(Frames(0.45f));
    Noise noise(67);
    OnePole dull;
    Phase phase;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        if (i % 16 == 0) dull.SetCutoff(300.0f + 2200.0f * std::exp(-t / 0.05f));
        const float thump =
            Sine(phase.Step(42.0f + 90.0f * std::exp(-t / 0.035f))) * Strike(t, 0.001f, 0.11f);
        const float crunch = dull.Low(noise.Next()) * Strike(t, 0.0005f, 0.05f);
        s[i] = std::tanh(1.5f * (thump + 0.9f * crunch));
    }
    return Finish("impact", std::move(s), kEffectLevel);
}

// One soft footstep: a dull thud, a faint scuff, then quiet until the clip ends, so steps
// played back to back keep a walking pace.
Clip MakeWalking() {
    Samples s(Frames(0.25f));
    Noise noise(79);
    OnePole a, b;
    a.SetCutoff(700.0f);
    b.SetCutoff(700.0f);
    Svf scuffTone;
    scuffTone.Set(2200.0f, 1.2f);
    Phase phase;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float n = noise.Next();
        const float thud = b.Low(a.Low(n)) * Strike(t, 0.004f, 0.035f);
        const float body = Sine(phase.Step(85.0f)) * Strike(t, 0.004f, 0.045f);
        const float scuff = scuffTone.Process(n).band * Strike(t - 0.012f, 0.003f, 0.02f);
        s[i] = 2.5f * thud + 0.5f * body + 0.15f * scuff;
    }
    return Finish("walking", std::move(s), kStepLevel);
}

// The progress bar filling: a buzzing tone rising two octaves with a quickening flutter.
Clip MakeProgressRunning() {
    Samples s(Frames(1.0f));
    Phase phase, sub, flutter;
    OnePole tone;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float hz = 220.0f * std::exp2(2.0f * t);
        if (i % 16 == 0) tone.SetCutoff(800.0f + 3200.0f * t);
        const float raw = Saw(phase.Step(hz), hz) + 0.5f * Pulse(sub.Step(hz * 0.5f), hz * 0.5f, 0.5f);
        const float wobble = 0.6f + 0.4f * Sine(flutter.Step(18.0f + 22.0f * t));
        const float env = Ramp(t, 0.0f, 0.04f) * (1.0f - Ramp(t, 0.92f, 0.08f));
        s[i] = tone.Low(raw) * wobble * env;
    }
    return Finish("progressRunning", std::move(s), kEffectLevel);
}

// The music: eight bars at 125 beats a minute in C major (C G Am F C G F-G C), bass, off-beat
// chords, a mallet tune with echoes, and drums. Every note is written around a ring, so the
// tails of the last bar sound over the first and the loop joins without a seam.
constexpr int kBeat = kRate * 60 / 125;
constexpr int kEighth = kBeat / 2;
constexpr int kLoop = 8 * 4 * kBeat;

class LoopTrack {
  public:
    explicit LoopTrack(int channels) : channels_(channels), s_(static_cast<size_t>(kLoop) * channels, 0.0f) {}
    // Adds `note` from `frame` on at `left` (and `right`) gain, wrapping past the end to the start.
    void Place(int frame, const Samples& note, float left, float right = 0.0f) {
        const int at = frame % kLoop;
        const size_t head = std::min(note.size(), static_cast<size_t>(kLoop - at));
        Add(at, note.data(), head, left, right);
        Add(0, note.data() + head, note.size() - head, left, right);
    }
    // `frame` may be up to one loop before the start.
    float At(int frame) const { return s_[static_cast<size_t>(frame < 0 ? frame + kLoop : frame)]; }
    Samples& samples() { return s_; }

  private:
    void Add(int at, const float* note, size_t count, float left, float right) {
        float* out = s_.data() + static_cast<size_t>(at) * channels_;
        if (channels_ == 1) {
            for (size_t i = 0; i < count; ++i)
                out[i] += left * note[i];
            return;
        }
        for (size_t i = 0; i < count; ++i) {
            out[2 * i] += left * note[i];
            out[2 * i + 1] += right * note[i];
        }
    }

    int channels_;
    Samples s_;
};

Samples Mallet(float midi, float eighths) {
    const float hz = NoteHz(midi);
    Rotor rotor(hz);
    const float gate = eighths * kEighth * kDt;
    Samples s(Frames(gate + 0.35f));
    Decay decay(0.35f), bright(0.12f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        float c = 0.0f;
        const float x = rotor.Step(c);
        const float second = 2.0f * x * c, third = x * (3.0f - 4.0f * x * x);
        const float shine = bright.Next();
        const float body = x + 0.35f * shine * second + 0.12f * shine * third;
        const float held = 0.25f * (x + 0.3f * third) * (1.0f - Ramp(t, gate - 0.03f, 0.05f));
        const float release = 1.0f - Ramp(t, gate, 0.33f);
        s[i] = Ramp(t, 0.0f, 0.005f) * release * (decay.Next() * body + held);
    }
    return s;
}

Samples ChordStab(const std::array<float, 3>& chord) {
    Samples s(Frames(0.22f));
    for (float midi : chord) {
        Rotor rotor(NoteHz(midi));
        Decay decay(0.09f);
        for (size_t i = 0; i < s.size(); ++i) {
            const float t = static_cast<float>(i) * kDt;
            float c = 0.0f;
            const float x = rotor.Step(c);
            const float v = x + x * c + 0.25f * x * (3.0f - 4.0f * x * x);
            s[i] += Ramp(t, 0.0f, 0.003f) * decay.Next() * (1.0f - Ramp(t, 0.2f, 0.02f)) * v;
        }
    }
    return s;
}

Samples Bass(float midi, float eighths) {
    const float hz = NoteHz(midi);
    Phase phase, sub;
    OnePole filter;
    const float gate = eighths * kEighth * kDt;
    Samples s(Frames(gate + 0.03f));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        if (i % 16 == 0) filter.SetCutoff(250.0f + 1000.0f * std::exp(-t / 0.08f));
        const float p = phase.Step(hz);
        const float v = filter.Low(Saw(p, hz)) + 0.6f * Sine(sub.Step(hz));
        s[i] = Ramp(t, 0.0f, 0.004f) * (1.0f - Ramp(t, gate, 0.025f)) * v;
    }
    return s;
}

Samples Kick() {
    Phase phase;
    Decay decay(0.14f), sweep(0.03f);
    Samples s(Frames(0.35f));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float v = Sine(phase.Step(45.0f + 110.0f * sweep.Next()));
        s[i] = Ramp(t, 0.0f, 0.001f) * decay.Next() * (1.0f - Ramp(t, 0.33f, 0.02f)) * v;
    }
    return s;
}

Samples Snare(Noise& noise) {
    Svf band;
    band.Set(1500.0f, 0.8f);
    Phase phase;
    Decay rattleFall(0.06f), toneFall(0.05f);
    Samples s(Frames(0.25f));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        const float rattle = band.Process(noise.Next()).band * rattleFall.Next();
        const float tone = 0.4f * Sine(phase.Step(200.0f)) * toneFall.Next();
        s[i] = Ramp(t, 0.0f, 0.001f) * (1.0f - Ramp(t, 0.23f, 0.02f)) * (rattle + tone);
    }
    return s;
}

Samples Hat(Noise& noise) {
    OnePole low;
    low.SetCutoff(6000.0f);
    Decay decay(0.018f);
    Samples s(Frames(0.08f));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * kDt;
        s[i] =
            Ramp(t, 0.0f, 0.0005f) * decay.Next() * (1.0f - Ramp(t, 0.07f, 0.01f)) * low.High(noise.Next());
    }
    return s;
}

Clip MakeMusic() {
    enum Chord { C, G, Am, F };
    constexpr std::array<float, 3> kVoicing[] = {{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}};
    constexpr float kRoot[] = {36, 43, 45, 41};
    constexpr Chord kHalfBars[16] = {C, C, G, G, Am, Am, F, F, C, C, G, G, F, G, C, C};
    // The tune: (note, length in eighths); a note of 0 is a rest.
    constexpr float kTune[][2] = {
        {67, 2}, {72, 1}, {76, 1}, {79, 2}, {76, 2},                             // C
        {74, 2}, {71, 1}, {74, 1}, {79, 3}, {0, 1},                              // G
        {72, 2}, {76, 1}, {81, 1}, {79, 2}, {76, 2},                             // Am
        {77, 2}, {76, 1}, {74, 1}, {72, 3}, {0, 1},                              // F
        {67, 1}, {72, 1}, {76, 1}, {79, 1}, {84, 2}, {83, 1}, {81, 1},           // C
        {79, 2}, {74, 2}, {71, 2}, {74, 2},                                      // G
        {81, 1}, {79, 1}, {77, 1}, {81, 1}, {79, 1}, {77, 1}, {76, 1}, {74, 1},  // F G
        {72, 4}, {0, 2},  {67, 1}, {71, 1},                                      // C
    };

    // Notes repeat, so each distinct one is rendered once and placed wherever it sounds.
    std::map<std::pair<float, float>, Samples> bassNotes, tuneNotes;
    auto bassNote = [&](float midi, float eighths) -> const Samples& {
        auto [it, added] = bassNotes.try_emplace({midi, eighths});
        if (added) it->second = Bass(midi, eighths);
        return it->second;
    };
    Samples stabs[4];
    for (int c = 0; c < 4; ++c)
        stabs[c] = ChordStab(kVoicing[c]);

    // Stereo: bass and drums in the middle, chords lean left, the tune right, and the tune's
    // echoes bounce between the sides.
    LoopTrack mix(2), tune(1);
    for (int half = 0; half < 16; ++half) {
        const int at = half * 4 * kEighth;
        const Chord c = kHalfBars[half];
        const float root = kRoot[c];
        mix.Place(at, bassNote(root, 0.9f), 0.5f, 0.5f);
        mix.Place(at + kEighth, bassNote(root + 12.0f, 0.5f), 0.3f, 0.3f);
        mix.Place(at + 2 * kEighth, bassNote(root + 7.0f, 0.9f), 0.45f, 0.45f);
        mix.Place(at + 3 * kEighth, bassNote(root + 12.0f, 0.5f), 0.3f, 0.3f);
        mix.Place(at + kEighth, stabs[c], 0.09f, 0.066f);
        mix.Place(at + 3 * kEighth, stabs[c], 0.09f, 0.066f);
    }
    int step = 0;
    for (const auto& note : kTune) {
        if (note[0] > 0.0f) {
            auto [it, added] = tuneNotes.try_emplace({note[0], note[1]});
            if (added) it->second = Mallet(note[0], note[1]);
            tune.Place(step * kEighth, it->second, 0.33f);
        }
        step += static_cast<int>(note[1]);
    }
    Noise noise(97);
    const Samples kick = Kick();
    const Samples snares[] = {Snare(noise), Snare(noise)};
    const Samples hatHits[] = {Hat(noise), Hat(noise), Hat(noise)};
    for (int bar = 0; bar < 8; ++bar) {
        const int at = bar * 8 * kEighth;
        mix.Place(at, kick, 0.7f, 0.7f);
        mix.Place(at + 4 * kEighth, kick, 0.7f, 0.7f);
        mix.Place(at + 2 * kEighth, snares[0], 0.32f, 0.32f);
        mix.Place(at + 6 * kEighth, snares[1], 0.32f, 0.32f);
        if (bar == 7) {
            mix.Place(at + 5 * kEighth, snares[1], 0.2f, 0.2f);
            mix.Place(at + 7 * kEighth, snares[0], 0.25f, 0.25f);
        }
        for (int e = 0; e < 8; ++e) {
            const float level = e % 2 ? 0.12f : 0.06f;
            mix.Place(at + e * kEighth, hatHits[(bar + e) % 3], 0.7f * level, 0.9f * level);
        }
    }
    constexpr int kEchoLeft = 3 * kEighth / 2;
    constexpr int kEchoRight = 3 * kEighth;
    Samples& s = mix.samples();
    for (int i = 0; i < kLoop; ++i) {
        s[2 * static_cast<size_t>(i)] += 0.55f * tune.At(i) + 0.3f * tune.At(i - kEchoLeft);
        s[2 * static_cast<size_t>(i) + 1] += 0.75f * tune.At(i) + 0.22f * tune.At(i - kEchoRight);
    }
    float top = 0.0f;
    for (float v : s)
        top = std::max(top, std::abs(v));
    const float scale = 0.7f / top;
    for (float& v : s)
        v *= scale;
    return tf::AudioClip::FromSamples("music", std::move(s), 2, kRate);
}
}  // namespace

namespace {

// The bank's clips in the order they are made, each with its maker.
struct ClipMaker {
    Clip SoundBank::*clip;
    Clip (*make)();
};
constexpr ClipMaker kClipMakers[] = {
    {&SoundBank::tick, MakeTick},
    {&SoundBank::endClock, MakeEndClock},
    {&SoundBank::win, MakeWin},
    {&SoundBank::lose, MakeLose},
    {&SoundBank::coin, MakeCoin},
    {&SoundBank::button, MakeButton},
    {&SoundBank::rewardSkin, MakeRewardSkin},
    {&SoundBank::impact, MakeImpact},
    {&SoundBank::walking, MakeWalking},
    {&SoundBank::progressRunning, MakeProgressRunning},
    {&SoundBank::music, MakeMusic},
};

}  // namespace

SoundBank SoundBank::Build() {
    SoundBank bank;
    for (const ClipMaker& maker : kClipMakers)
        bank.*maker.clip = maker.make();
    return bank;
}

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Makes the bank on the worker. The worker's own heap would keep the synthesis buffers' pages
// (about 2 MB) for the rest of the run unless told to give them back.
SoundBank BuildOnWorker() {
    const auto start = std::chrono::steady_clock::now();
    SoundBank bank = SoundBank::Build();
    tf::Log::Info("Sounds made in " + std::to_string(MillisecondsSince(start)) + " ms");
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    return bank;
}

// The bank of this run: made on a worker thread from the first call on, or, where there are no
// threads, a clip at a time on the game's thread (the rest when it is first waited for).
struct Making {
    bool onWorker = true;
    std::shared_future<SoundBank> worker;
    SoundBank::Slicer slices;

    bool Started() const { return worker.valid() || !onWorker; }
};

Making& ThisRun() {
    static Making making;
    return making;
}

}  // namespace

void SoundBank::StartMaking(bool onWorker) {
    Making& making = ThisRun();
    if (making.Started()) return;
    making.onWorker = onWorker;
    if (onWorker) making.worker = std::async(std::launch::async, BuildOnWorker).share();
}

bool SoundBank::MakeNextClipHere() {
    Making& making = ThisRun();
    return !making.onWorker && making.slices.MakeNext();
}

const SoundBank& SoundBank::Shared() {
    Making& making = ThisRun();
    if (!making.Started()) StartMaking();
    if (making.onWorker) return making.worker.get();
    while (making.slices.MakeNext()) {
    }
    return making.slices.bank();
}

bool SoundBank::Slicer::MakeNext() {
    if (next_ == std::size(kClipMakers)) return false;
    const auto start = std::chrono::steady_clock::now();
    const ClipMaker& maker = kClipMakers[next_++];
    bank_.*maker.clip = maker.make();
    milliseconds_ += MillisecondsSince(start);
    if (next_ == std::size(kClipMakers))
        tf::Log::Info("Sounds made in " + std::to_string(milliseconds_) + " ms, a clip at a time");
    return true;
}

std::vector<std::shared_ptr<const tf::AudioClip>> SoundBank::All() const {
    return {tick, endClock, win, lose, coin, button, rewardSkin, impact, walking, progressRunning, music};
}
