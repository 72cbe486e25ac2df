// tilefall-sim: the headless runner. Starts the engine, loads the save data and steps frames with
// a fixed frame time, rendering nothing. It is what tests, benchmarks and bot runs use.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Scene.h"
#include "engine/time/Random.h"
#include "game/persistence/Utils.h"

namespace {
struct Options {
    std::uint32_t seed = 1;
    int frames = 600;
    float dt = 1.0f / 60.0f;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: tilefall-sim [--data-dir DIR] [--seed N] [--frames N] [--dt SECONDS]\n"
                 "  --data-dir DIR   keep the save data in DIR (default: the user's data folder)\n"
                 "  --seed N         seed of the game's random generator (default 1)\n"
                 "  --frames N       frames to step (default 600)\n"
                 "  --dt SECONDS     engine time of one frame (default 1/60)\n");
}

// Parses a whole decimal number or a positive float; anything else is refused with a message.
template <class T>
std::optional<T> ParseNumber(const std::string& text) {
    try {
        size_t used = 0;
        if constexpr (std::is_same_v<T, float>) {
            const float v = std::stof(text, &used);
            if (used == text.size() && v > 0.0f && v <= 1.0f) return v;
        } else {
            const long long v = std::stoll(text, &used);
            if (used == text.size() && v >= 0 && v <= 0xFFFFFFFFll) return static_cast<T>(v);
        }
    } catch (...) {
    }
    return std::nullopt;
}

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (a == "--data-dir") {
            if (!value()) return std::nullopt;  // read again by DataFolder
        } else if (a.rfind("--data-dir=", 0) == 0) {
            continue;
        } else if (a == "--seed" || a == "--frames" || a == "--dt") {
            auto v = value();
            if (!v) return std::nullopt;
            bool ok = true;
            if (a == "--seed") {
                auto n = ParseNumber<std::uint32_t>(*v);
                ok = n.has_value();
                if (ok) o.seed = *n;
            } else if (a == "--frames") {
                auto n = ParseNumber<std::uint32_t>(*v);
                ok = n.has_value();
                if (ok) o.frames = static_cast<int>(*n);
            } else {
                auto f = ParseNumber<float>(*v);
                ok = f.has_value();
                if (ok) o.dt = *f;
            }
            if (!ok) {
                std::fprintf(stderr, "tilefall-sim: %s needs a number, got '%s'\n", a.c_str(), v->c_str());
                return std::nullopt;
            }
        } else if (a == "--help" || a == "-h") {
            return std::nullopt;
        } else {
            std::fprintf(stderr, "tilefall-sim: unknown option '%s'\n", a.c_str());
            return std::nullopt;
        }
    }
    return o;
}
}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        Usage();
        return 2;
    }
    if (auto dir = tf::DataFolder::FromArgs(argc, argv)) tf::PreferenceStore::Open(*dir);
    tf::Resources::SetRoot(TILEFALL_DATA_DIR);
    tf::Random::InitState(options->seed);
    Utils::LoadData();

    tf::Scene scene("Gameplay");
    for (int i = 0; i < options->frames; ++i) scene.Frame(options->dt);

    std::printf("tilefall-sim: %d frames of %.4f s (%.1f s of game time), level %d, coins %d\n", options->frames,
                options->dt, scene.clock().time(), Utils::pLevel(), Utils::Coin());
    tf::PreferenceStore::Close();
    return 0;
}
