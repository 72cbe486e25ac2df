// libFuzzer target: the level file reader (LevelData::FromText) on any bytes. A file it takes must
// come out playable and winnable whatever it held: every field inside its range, the shown tiles on
// the board, the target tiles among the shown, at least one rival; and the level it made, written
// back as a file, reads again to the same level. The first byte picks the name: the tutorial's
// "Level_1", whose counts are hand-set, or any other level, which the editor rule overrides.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "game/board/LevelData.h"

namespace {

[[noreturn]] void Fail(const std::string& what, std::string_view text) {
    std::fprintf(stderr, "level file reader: %s\nfile: %.*s\n", what.c_str(), static_cast<int>(text.size()),
                 text.data());
    std::abort();
}

std::string Show(const LevelData& d) {
    return d.name + " size " + std::to_string(d.size) + " enemy " + std::to_string(d.enemy) +
           " timeCountDown " + std::to_string(d.timeCountDown) + " SoOHienThi " +
           std::to_string(d.SoOHienThi) + " SoODung " + std::to_string(d.SoODung);
}

void CheckPlayable(const LevelData& d, std::string_view text) {
    const int tiles = d.size * d.size;
    if (d.size < LevelData::kMinSize || d.size > LevelData::kMaxSize || d.enemy < LevelData::kMinEnemy ||
        d.enemy > LevelData::kMaxEnemy || d.timeCountDown < LevelData::kMinCountDown ||
        d.timeCountDown > LevelData::kMaxCountDown || d.SoOHienThi < 1 || d.SoOHienThi > tiles ||
        d.SoODung < 1 || d.SoODung > d.SoOHienThi)
        Fail("a level outside its ranges: " + Show(d), text);
}

std::string AsFile(const LevelData& d) {
    return "{\"size\": " + std::to_string(d.size) + ", \"enemy\": " + std::to_string(d.enemy) +
           ", \"timeCountDown\": " + std::to_string(d.timeCountDown) +
           ", \"SoOHienThi\": " + std::to_string(d.SoOHienThi) +
           ", \"SoODung\": " + std::to_string(d.SoODung) + "}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return -1;
    static const bool quiet = [] {
        tf::Log::SetSink([](tf::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string name = data[0] % 2 == 0 ? "Level_1" : "Level_12";
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string error;
    std::optional<LevelData> level = LevelData::FromText(text, name, &error);
    if (!level) {
        if (error.empty()) Fail("refused without saying why", text);
        return 0;
    }
    CheckPlayable(*level, text);
    const std::string again = AsFile(*level);
    const std::optional<LevelData> reread = LevelData::FromText(again, name, &error);
    if (!reread || Show(*reread) != Show(*level))
        Fail("the level written back reads as another: " + Show(*level) + " then " + again, text);
    level->ApplyEditorRule();
    CheckPlayable(*level, text);
    return 0;
}
