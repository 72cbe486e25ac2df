#include "SimRunner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "PlayerBot.h"
#include "engine/scene/Scene.h"
#include "game/characters/EnemyBase.h"
#include "game/characters/EnemySpawn.h"
#include "game/content/GameplayScene.h"
#include "game/core/GameManager.h"
#include "game/persistence/Utils.h"
#include "game/services/MasterControl.h"

namespace {
int RivalsAlive(const GameplayRefs& refs) {
    int alive = 0;
    for (const auto& handle : refs.roster->enemies())
        if (handle)
            if (const EnemyBase* e = handle->GetComponent<EnemyBase>(); e && !e->isDead) ++alive;
    return alive;
}

void Tick(tf::Scene& scene, float dt, double* engineSeconds) {
    scene.Frame(dt);
    if (engineSeconds) *engineSeconds += dt;
    if (MasterControl::Instance) MasterControl::Instance->Tick(dt);
}
}  // namespace

double RunFrames(const SimOptions& options, double* engineSeconds) {
    tf::Scene scene("Gameplay");
    GameplayRefs refs = BuildGameplayScene(scene, GameplayOptions{});
    if (options.bot) scene.CreateObject("PlayerBot").AddComponent<PlayerBot>().Bind(refs);
    for (int i = 0; i < options.frames; ++i)
        Tick(scene, options.dt, engineSeconds);
    return scene.clock().time();
}

SimReport RunAttempts(const SimOptions& options, double* engineSeconds) {
    const auto wallStart = std::chrono::steady_clock::now();
    SimReport report;
    report.seed = options.seed;
    for (int a = 0; a < options.attempts; ++a) {
        // Each attempt is a level set through the save data and a freshly loaded scene.
        Utils::set_pLevel(options.level + a);
        AttemptResult attempt;
        attempt.level = Utils::pLevel();
        tf::Scene scene("Gameplay");
        GameplayRefs refs = BuildGameplayScene(scene, GameplayOptions{});
        if (options.bot) scene.CreateObject("PlayerBot").AddComponent<PlayerBot>().Bind(refs);
        const int maxFrames = static_cast<int>(options.attemptSeconds / options.dt);
        attempt.result = "timeout";
        for (int f = 0; f < maxFrames; ++f) {
            Tick(scene, options.dt, engineSeconds);
            const GameState state = refs.gameManager->state;
            if (state == GameState::WIN || state == GameState::LOSE) {
                attempt.result = state == GameState::WIN ? "win" : "lose";
                break;
            }
        }
        attempt.rounds = GameManager::countingTurn;
        attempt.gameSeconds = scene.clock().time();
        attempt.rivalsLeft = RivalsAlive(refs);
        report.gameSeconds += attempt.gameSeconds;
        report.attempts.push_back(attempt);
    }
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return report;
}

std::string ReportJson(const SimReport& report) {
    nlohmann::ordered_json j;
    j["seed"] = report.seed;
    j["attempts"] = nlohmann::ordered_json::array();
    for (const AttemptResult& a : report.attempts) {
        nlohmann::ordered_json row;
        row["level"] = a.level;
        row["result"] = a.result;
        row["rounds"] = a.rounds;
        row["game_seconds"] = std::round(a.gameSeconds * 10.0) / 10.0;
        row["rivals_left"] = a.rivalsLeft;
        j["attempts"].push_back(row);
    }
    j["game_seconds"] = std::round(report.gameSeconds * 10.0) / 10.0;
    j["wall_seconds"] = std::round(report.wallSeconds * 100.0) / 100.0;
    return j.dump(2) + "\n";
}

std::string ReportTable(const SimReport& report) {
    std::string out = "level  result   rounds  game_s  rivals_left\n";
    int wins = 0;
    char line[128];
    for (const AttemptResult& a : report.attempts) {
        std::snprintf(line, sizeof line, "%5d  %-7s  %6d  %6.1f  %11d\n", a.level, a.result.c_str(), a.rounds,
                      a.gameSeconds, a.rivalsLeft);
        out += line;
        wins += a.result == "win";
    }
    const int n = static_cast<int>(report.attempts.size());
    std::snprintf(line, sizeof line, "wins %d of %d (%.0f%%), %.1f s of game in %.2f s of wall (%.1fx)\n",
                  wins, n, n ? 100.0 * wins / n : 0.0, report.gameSeconds, report.wallSeconds,
                  report.wallSeconds > 0 ? report.gameSeconds / report.wallSeconds : 0.0);
    out += line;
    return out;
}
