#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tf {

class AudioDevice;
class AudioMixer;

/// Writes what the mixers play to a WAV file in step with the game clock: 32-bit float stereo at
/// `sampleRate`. The devices it makes add each frame's mixed samples to the current tick;
/// `EndTick` writes the tick (silence where nothing played) and starts the next, so frame n of the
/// file sounds at game time n / sampleRate. The same run writes the same bytes.
class AudioRecorder {
  public:
    /// Creates (or replaces) `path`; null with `error` filled when it cannot be written.
    static std::unique_ptr<AudioRecorder> Open(const std::string& path, int sampleRate, std::string* error);
    /// Closes the file if `Close` was not called.
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    /// A device that mixes `mixer` (which outlives the device) into this recording each frame
    /// instead of to a sound card. The recorder must outlive its devices.
    std::unique_ptr<AudioDevice> MakeDevice(AudioMixer& mixer);

    /// Adds `frames` interleaved stereo frames to the current tick, from its start.
    void Add(const float* samples, int frames);
    /// Ends a tick of `seconds` of game time: writes its frames and starts the next. Frames added
    /// past the tick's end (a device's rounding) open the next tick.
    void EndTick(double seconds);
    /// Writes the header's lengths and closes the file; false when some write failed.
    bool Close();

    /// Output frames per second, Hz.
    int sampleRate() const { return sampleRate_; }
    /// Frames written so far.
    long long frames() const { return written_; }

  private:
    AudioRecorder(std::ofstream file, int sampleRate);
    void WriteHeader();

    std::ofstream file_;
    int sampleRate_;
    double carry_ = 0.0;          // frames owed to the next tick
    std::vector<float> pending_;  // the current tick, interleaved stereo, from its start
    std::vector<char> bytes_;     // the tick as written: little-endian floats
    long long written_ = 0;
    bool closed_ = false;
};

}  // namespace tf
