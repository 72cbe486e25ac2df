/*
 * Collects mixed samples in memory and writes them out one tick at a time. `Add` sums into
 * `pending_`, and `EndTick` turns the tick's length into a whole number of frames, writes that
 * many and removes them from the front. `Open` writes a header with zero lengths to reserve its
 * place; `Close` goes back and writes it again with the real ones, so the lengths in the file are
 * right only after `Close`.
 */
#include "engine/audio/AudioRecorder.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/audio/RecordingAudioDevice.h"

namespace tf {
namespace {
constexpr int kChannels = 2;
constexpr int kBytesPerSample = 4;
constexpr int kBlockBytes = kChannels * kBytesPerSample;
// RIFF, the 18-byte float format chunk, the fact chunk with the frame count, the data chunk's head.
constexpr int kHeaderBytes = 12 + 26 + 12 + 8;

// Bytes are split off by shifting, so the file is little-endian, as WAV requires, whatever the
// machine's own order.
void PutU16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

void PutU32(std::ofstream& out, std::uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                       static_cast<char>((v >> 16) & 0xff), static_cast<char>(v >> 24)};
    out.write(b, 4);
}
}  // namespace

std::unique_ptr<AudioRecorder> AudioRecorder::Open(const std::string& path, int sampleRate,
                                                   std::string* error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file || sampleRate <= 0) {
        if (error) *error = "cannot write the sound recording " + path;
        return nullptr;
    }
    // The constructor is private, so `std::make_unique` cannot call it.
    auto recorder = std::unique_ptr<AudioRecorder>(new AudioRecorder(std::move(file), sampleRate));
    recorder->WriteHeader();
    return recorder;
}

AudioRecorder::AudioRecorder(std::ofstream file, int sampleRate)
    : file_(std::move(file)), sampleRate_(sampleRate) {}

AudioRecorder::~AudioRecorder() {
    Close();
}

std::unique_ptr<AudioDevice> AudioRecorder::MakeDevice(AudioMixer& mixer) {
    return std::make_unique<RecordingAudioDevice>(mixer, *this);
}

// Several devices may add to one tick: samples of 0.5 and 0.75 at the same place are stored as
// 1.25, which a float file holds without clipping.
void AudioRecorder::Add(const float* samples, int frames) {
    if (!samples || frames <= 0) return;
    const size_t count = kChannels * static_cast<size_t>(frames);
    if (pending_.size() < count) pending_.resize(count, 0.0f);
    for (size_t i = 0; i < count; ++i)
        pending_[i] += samples[i];
}

void AudioRecorder::EndTick(double seconds) {
    if (closed_ || !(seconds > 0.0)) return;
    // At 22050 Hz a tick of 0.01 s is due 220.5 frames: 220 are written and 0.5 is carried, so the
    // next tick writes 221 and the file does not drift from game time.
    const double due = carry_ + seconds * sampleRate_;
    const long long frames = static_cast<long long>(std::floor(due));
    carry_ = due - static_cast<double>(frames);
    const size_t count = kChannels * static_cast<size_t>(frames);
    if (pending_.size() < count) pending_.resize(count, 0.0f);
    bytes_.resize(kBytesPerSample * count);
    for (size_t i = 0; i < count; ++i) {
        std::uint32_t v = 0;
        std::memcpy(&v, &pending_[i], sizeof v);
        for (int b = 0; b < kBytesPerSample; ++b)
            bytes_[kBytesPerSample * i + b] = static_cast<char>((v >> (8 * b)) & 0xff);
    }
    file_.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
    written_ += frames;
}

// The header has the same size whatever the lengths, so the second writing covers the first
// exactly and leaves the samples alone. For 100 frames the data takes 800 bytes and the RIFF size
// is 850, as it leaves out its own first 8 bytes.
void AudioRecorder::WriteHeader() {
    const auto dataBytes = static_cast<std::uint32_t>(written_ * kBlockBytes);
    file_.write("RIFF", 4);
    PutU32(file_, kHeaderBytes - 8 + dataBytes);
    file_.write("WAVE", 4);
    file_.write("fmt ", 4);
    PutU32(file_, 18);
    PutU16(file_, 3);  // IEEE float
    PutU16(file_, kChannels);
    PutU32(file_, static_cast<std::uint32_t>(sampleRate_));
    PutU32(file_, static_cast<std::uint32_t>(sampleRate_ * kBlockBytes));
    PutU16(file_, kBlockBytes);
    PutU16(file_, 8 * kBytesPerSample);
    PutU16(file_, 0);
    file_.write("fact", 4);
    PutU32(file_, 4);
    PutU32(file_, static_cast<std::uint32_t>(written_));
    file_.write("data", 4);
    PutU32(file_, dataBytes);
}

bool AudioRecorder::Close() {
    // A failed write leaves the stream's fail state set, so later calls give the same answer.
    if (closed_) return !file_.fail();
    closed_ = true;
    file_.seekp(0);
    WriteHeader();
    file_.close();
    return !file_.fail();
}

}  // namespace tf
