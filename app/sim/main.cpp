// tilefall-sim: the headless runner. Starts the engine, loads the save data and plays the
// Gameplay scene with a fixed frame time, rendering nothing: bot play, reports, benchmarks.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "SimFlags.h"
#include "SimRunner.h"
#include "engine/assets/Resources.h"
#include "engine/assets/WriteFile.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/log/Log.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/time/Random.h"
#include "game/persistence/Utils.h"
#include "game/services/MasterControl.h"
#include "game/services/SimulatedAdNetwork.h"

int main(int argc, char** argv) {
    std::string error;
    std::optional<SimOptions> options = ParseSimFlags(argc, argv, &error);
    if (!options) {
        std::fprintf(stderr, "tilefall-sim: %s\n%s", error.c_str(), SimUsage());
        return 2;
    }
    if (!options->verbose) {
        // The game logs every round's picks; a long run only needs to hear about trouble.
        tf::Log::SetSink([](tf::LogLevel level, std::string_view line) {
            if (level == tf::LogLevel::Info) return;
            std::fprintf(stderr, "%s: %.*s\n", level == tf::LogLevel::Error ? "error" : "warning",
                         static_cast<int>(line.size()), line.data());
        });
    }
    const std::string& assets = options->assetsDir;
    std::string why;
    if (!tf::Resources::UseDataFolder(
            assets.empty() ? std::nullopt : std::optional<std::filesystem::path>(assets), "tilefall",
            TILEFALL_DATA_DIR, &why)) {
        std::fprintf(
            stderr, "tilefall-sim: %s\n",
            (assets.empty() ? why + "; name one with --assets DIR" : "--assets needs a data folder: " + why)
                .c_str());
        return 2;
    }
    const std::optional<std::filesystem::path> dataDir = tf::DataFolder::Resolve(
        "Tilefall",
        options->dataDir.empty() ? std::nullopt : std::optional<std::filesystem::path>(options->dataDir));
    if (dataDir) tf::PreferenceStore::Open(*dataDir);
    tf::Random::InitState(options->seed);
    // Nobody hears the runner: its voices keep their clocks, so sounds still end in engine time,
    // but add nothing, which spares mixing every sample of every frame.
    tf::AudioSystem::SetDeviceFactory([](tf::AudioMixer& mixer) -> std::unique_ptr<tf::AudioDevice> {
        mixer.SetMasterVolume(0.0f);
        return std::make_unique<tf::NullAudioDevice>(mixer);
    });

    auto network = std::make_unique<SimulatedAdNetwork>();
    network->failRewarded = options->failAds;
    MasterControl services(std::move(network), options->testBuild);
    // Pacing runs on engine time, so the same seed and flags give the same run.
    double engineSeconds = 0.0;
    services.SetClock([&engineSeconds] { return engineSeconds; });
    if (dataDir) services.SetDataFolder(*dataDir);
    services.Init();  // loads the save data first

    int exitCode = 0;
    if (options->attempts > 0) {
        if (!options->playOn && options->level < 1) options->level = Utils::pLevel();
        const SimReport report = RunAttempts(*options, &engineSeconds);
        std::fputs(ReportTable(report).c_str(), stdout);
        std::string why;
        if (!options->reportPath.empty() && !tf::WriteFile(options->reportPath, ReportJson(report), &why)) {
            std::fprintf(stderr, "tilefall-sim: could not write the report to %s: %s\n",
                         options->reportPath.c_str(), why.c_str());
            exitCode = 1;
        }
    } else {
        const double seconds = RunFrames(*options, &engineSeconds);
        std::printf("tilefall-sim: %d frames of %.4f s (%.1f s of game time), level %d, coins %d\n",
                    options->frames, options->dt, seconds, Utils::pLevel(), Utils::Coin());
    }
    tf::PreferenceStore::Close();
    return exitCode;
}
