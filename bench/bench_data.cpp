// Reading the game's data files: a skin catalogue of many skins, read and turned into the scene's
// skin lists, must cost in proportion to its skins.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Scene.h"
#include "engine/time/Random.h"
#include "game/content/GameplayScene.h"
#include "game/persistence/Utils.h"
#include "game/services/MasterControl.h"
#include "game/services/SimulatedAdNetwork.h"
#include "game/shop/SkinCatalog.h"

namespace {

// A lower-case single word for every number: a, b, ..., z, ba, bb, ...
std::string SkinName(int n) {
    std::string name;
    do {
        name.insert(name.begin(), char('a' + n % 26));
        n /= 26;
    } while (n > 0);
    return "skin" + name;
}

// `count` skins spread over the three tabs and the win screen's rewards, every one a reward.
nlohmann::json Catalogue(int count) {
    nlohmann::json skins = nlohmann::json::array();
    nlohmann::json rewards = nlohmann::json::array({"imposter"});
    const char* tabs[] = {"Common", "Rare", "Epic", "None"};
    for (const char* name : {"stickman", "imposter"})
        skins.push_back({{"name", name}, {"tab", name[0] == 's' ? "Common" : "None"}});
    for (int i = 0; i < count - 2; ++i) {
        skins.push_back(
            {{"name", SkinName(i)},
             {"tab", tabs[i % 4]},
             {"accessory", "cap"},
             {"build", {{"height", 1.0}, {"girth", 1.1}, {"headSize", 0.9}}},
             {"palette",
              {{"body", "#FF8800"}, {"head", "#FFEEDD"}, {"limbs", "#222222"}, {"accent", "#00AAFF"}}}});
        rewards.push_back(SkinName(i));
    }
    return {{"skins", skins}, {"winRewards", rewards}};
}

void BM_SkinCatalogueRead(benchmark::State& state) {
    tf::Log::SetSink([](tf::LogLevel, std::string_view) {});
    const nlohmann::json document = Catalogue(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(SkinCatalog::FromJson(document));
    state.SetComplexityN(state.range(0));
    tf::Log::SetSink({});
}
BENCHMARK(BM_SkinCatalogueRead)
    ->Unit(benchmark::kMillisecond)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(64000)
    ->Complexity(benchmark::oN);

// The Gameplay scene built on a copy of the game's data whose catalogue holds `range(0)` skins.
void BM_GameplaySceneWithManySkins(benchmark::State& state) {
    tf::Log::SetSink([](tf::LogLevel, std::string_view) {});
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / "tilefall-bench-data";
    fs::remove_all(base);
    fs::create_directories(base);
    fs::copy(TILEFALL_DATA_DIR, base / "data", fs::copy_options::recursive);
    std::ofstream(base / "data" / "Skins" / "catalog.json") << Catalogue(static_cast<int>(state.range(0)));
    tf::PreferenceStore::Open(base / "save");
    tf::Resources::SetRoot(base / "data");
    tf::Random::InitState(5);
    MasterControl services(std::make_unique<SimulatedAdNetwork>(), true);
    services.Init();
    Utils::set_pLevel(2);
    for (auto _ : state) {
        auto scene = std::make_unique<tf::Scene>("Gameplay");
        BuildGameplayScene(*scene, {});
        scene->Frame(1.0f / 60.0f);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    tf::PreferenceStore::Close();
    fs::remove_all(base);
    tf::Log::SetSink({});
}
BENCHMARK(BM_GameplaySceneWithManySkins)
    ->Unit(benchmark::kMillisecond)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
