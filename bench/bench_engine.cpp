// Cost of the engine's frame step and of one save-data write.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include <filesystem>

#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Scene.h"

namespace {
// A typical per-frame behaviour: reads the clock and moves its object a little.
class Spinner : public tf::Component {
  protected:
    void Update() override {
        tf::Transform& t = transform();
        t.SetLocalPosition(t.localPosition() + glm::vec3(0.0f, scene().clock().deltaTime(), 0.0f));
    }
};

void BM_FrameWith1000UpdatingObjects(benchmark::State& state) {
    tf::Scene scene;
    for (int i = 0; i < 1000; ++i)
        scene.CreateObject("spinner").AddComponent<Spinner>();
    for (auto _ : state)
        scene.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000UpdatingObjects)->Unit(benchmark::kMicrosecond);

// One durable save write (a coin change), as every setter of the save data does.
void BM_PreferenceWrite(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tilefall-bench-prefs";
    std::filesystem::remove_all(dir);
    {
        tf::PreferenceStore store(dir);
        int coins = 0;
        for (auto _ : state)
            store.SetInt("COIN", coins++);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PreferenceWrite)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
