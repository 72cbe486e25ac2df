/*
 * Steps the Gameplay scene without a display loop of its own, one fixed dt at a time, and reports
 * how the levels went. RunFrames steps a set number of frames, while RunAttempts plays level after
 * level, either in a fresh scene for each or, with playOn, in one Session that PlayerBot and
 * ScreenBot take turns to control. The frames all go through Tick, which keeps the scene, the
 * caller's engine clock and the services in step. Levels and coins pass through the save data in
 * Utils, so each run changes it. ReportJson and ReportTable then turn the SimReport into text.
 */
#include "SimRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "PlayerBot.h"
#include "ScreenBot.h"
#include "engine/scene/Scene.h"
#include "game/board/GroundGenerate.h"
#include "game/characters/EnemyBase.h"
#include "game/characters/EnemySpawn.h"
#include "game/content/GameplayScene.h"
#include "game/core/GameManager.h"
#include "game/persistence/Utils.h"
#include "game/services/MasterControl.h"

namespace {
int RivalsAlive(const GameplayRefs& refs) {
    int alive = 0;
    // The roster can hold handles that no longer point to an object; these are skipped and so
    // count as not alive.
    for (const auto& handle : refs.roster->enemies())
        if (handle)
            if (const EnemyBase* e = handle->GetComponent<EnemyBase>(); e && !e->isDead) ++alive;
    return alive;
}

/// The number of the level file the board was built from ("Level_28" is 28), 0 when none is.
int BoardLevel(const GameplayRefs& refs) {
    const std::string& name = refs.ground->level.name;
    const std::string prefix = "Level_";
    if (!name.starts_with(prefix)) return 0;
    // atoi stops at the first non-digit and gives 0 when there is none, so a bare "Level_" also
    // reads as no level.
    return std::atoi(name.c_str() + prefix.size());
}

void Tick(tf::Scene& scene, float dt, double* engineSeconds) {
    // The scene goes first and the services after it, so a request made during a frame can be
    // answered at the end of that same frame at the soonest. ScreenBot's AdOver counts its frames
    // on this order.
    scene.Frame(dt);
    if (engineSeconds) *engineSeconds += dt;
    if (MasterControl* services = MasterControl::Instance()) services->Tick(dt);
}

/// Longest stay on the screens after a level, engine seconds; a bot still there is stuck.
constexpr float kScreenSeconds = 60.0f;

/// The Gameplay scene as a player's session holds it: loaded once, played on by both bots.
struct Session {
    std::unique_ptr<tf::Scene> scene;
    // ScreenBot keeps the address of this member, so a Session must not be copied or moved once
    // loaded. A later Load refills it in place.
    GameplayRefs refs;
    PlayerBot* player = nullptr;
    ScreenBot* screens = nullptr;

    void Load() {
        // The old scene goes first: the game's singletons and events belong to one scene at a time.
        scene.reset();
        scene = std::make_unique<tf::Scene>("Gameplay");
        refs = BuildGameplayScene(*scene, GameplayOptions{});
        // The bots belong to the scene, and these raw pointers are replaced with it on each Load.
        // The screen bot stays idle until Begin is called.
        player = &scene->CreateObject("PlayerBot").AddComponent<PlayerBot>();
        player->Bind(refs);
        screens = &scene->CreateObject("ScreenBot").AddComponent<ScreenBot>();
        screens->Bind(refs);
    }
};

/// Play on: one scene for the whole run, the screens pressed through, the save data moving on.
SimReport RunPlayOn(const SimOptions& options, double* engineSeconds) {
    SimReport report;
    report.seed = options.seed;
    report.playOn = true;
    // The level is saved before the scene is built, so that the first board can come from it. Zero
    // or less leaves the saved level alone.
    if (options.level > 0) Utils::set_pLevel(options.level);
    Session session;
    session.Load();
    // The limits become frame counts, cut down to whole frames: at a dt of 0.5 s, 240 s gives 480
    // frames and the 60 s for the screens gives 120.
    const int maxFrames = static_cast<int>(options.attemptSeconds / options.dt);
    const int maxScreenFrames = static_cast<int>(kScreenSeconds / options.dt);
    int wins = 0;
    for (int a = 0; a < options.attempts; ++a) {
        // Taken anew on each pass because a restart at the end of the previous one replaces the
        // scene.
        tf::Scene& scene = *session.scene;
        const GameplayRefs& refs = session.refs;
        AttemptResult attempt;
        attempt.level = Utils::pLevel();
        // The scene's clock runs on from one attempt to the next, so the attempt's length is a
        // difference from this start.
        const double start = scene.clock().time();
        session.player->aimWrong = std::find(options.throwAttempts.begin(), options.throwAttempts.end(), a) !=
                                   options.throwAttempts.end();
        // Undoes the disabling done for the previous attempt's screens.
        session.player->SetEnabled(true);
        attempt.result = "timeout";
        for (int f = 0; f < maxFrames; ++f) {
            Tick(scene, options.dt, engineSeconds);
            const GameState state = refs.gameManager->state;
            if (state == GameState::WIN || state == GameState::LOSE) {
                attempt.result = state == GameState::WIN ? "win" : "lose";
                break;
            }
        }
        // Board, rounds and rivals are read before the screens are pressed, because leaving them
        // sets the level up again.
        attempt.board = BoardLevel(refs);
        attempt.rounds = GameManager::countingTurn;
        attempt.rivalsLeft = RivalsAlive(refs);
        if (attempt.result == "timeout") {
            // Nothing on screen ends a level that goes on: the player closes the game and opens it again.
            attempt.path = "restart";
        } else {
            // The thumb comes off the joystick; the screens take the next presses.
            session.player->Lift();
            // Lifting alone would not last, since the player bot's next Update puts the finger
            // down again.
            session.player->SetEnabled(false);
            const bool won = attempt.result == "win";
            // Only wins advance the counter, so the first win is number 1 and losses do not shift
            // which wins get a claim. A loss passes both choices as false.
            const ScreenChoices choices = won ? ChooseScreens(options, ++wins) : ScreenChoices{};
            session.screens->Begin(choices.spinWheel, choices.claimSkin);
            const GameState ended = won ? GameState::WIN : GameState::LOSE;
            for (int f = 0; f < maxScreenFrames && !session.screens->done(); ++f) {
                Tick(scene, options.dt, engineSeconds);
                // Until the screens set the level up again (WAIT), a level that ended stays ended.
                const GameState state = refs.gameManager->state;
                // For a won level, WIN and WAIT are the accepted states; one frame in any other,
                // even LOSE, marks the attempt for good.
                if (state != ended && state != GameState::WAIT) attempt.undone = true;
            }
            attempt.path = session.screens->path();
            // The bot ran out of screen time. If it had pressed next by then, the path reads "next
            // > stuck > restart".
            if (!session.screens->done())
                attempt.path += attempt.path.empty() ? "stuck > restart" : " > stuck > restart";
        }
        // The time spent on the screens is included here, unlike in the mode with a fresh scene
        // for each attempt.
        attempt.gameSeconds = scene.clock().time() - start;
        report.gameSeconds += attempt.gameSeconds;
        // Catches both the timeout and the stuck case by their common ending; "retry" does not
        // match. Load destroys the scene that `scene` refers to, so nothing below may use that
        // reference.
        if (attempt.path.ends_with("restart")) session.Load();
        attempt.coins = Utils::Coin();
        report.attempts.push_back(attempt);
    }
    return report;
}
}  // namespace

ScreenChoices ChooseScreens(const SimOptions& options, int win) {
    // Shifted by the seed, so different seeds claim on different wins.
    const auto every = [&](int n, std::uint32_t salt) {
        // With seed 1 and the default settings, the wheel (n = 3, salt 0) falls on wins 2, 5, 8
        // and the skin (n = 2, salt 1) on wins 2, 4, 6. The test for n > 0 gives "never" for 0 and
        // also keeps the remainder from dividing by zero.
        return n > 0 &&
               (options.seed + salt + static_cast<std::uint32_t>(win)) % static_cast<std::uint32_t>(n) == 0;
    };
    return {every(options.wheelEvery, 0u), every(options.claimEvery, 1u)};
}

double RunFrames(const SimOptions& options, double* engineSeconds) {
    tf::Scene scene("Gameplay");
    GameplayRefs refs = BuildGameplayScene(scene, GameplayOptions{});
    // Without the bot nothing here presses the joystick, and the frames are stepped all the same.
    if (options.bot) scene.CreateObject("PlayerBot").AddComponent<PlayerBot>().Bind(refs);
    for (int i = 0; i < options.frames; ++i)
        Tick(scene, options.dt, engineSeconds);
    return scene.clock().time();
}

SimReport RunAttempts(const SimOptions& options, double* engineSeconds) {
    const auto wallStart = std::chrono::steady_clock::now();
    if (options.playOn) {
        // RunPlayOn leaves wallSeconds at 0; it is filled in here so that the time covers loading
        // as well.
        SimReport report = RunPlayOn(options, engineSeconds);
        report.wallSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        return report;
    }
    SimReport report;
    report.seed = options.seed;
    for (int a = 0; a < options.attempts; ++a) {
        // Each attempt is a level set through the save data and a freshly loaded scene.
        Utils::set_pLevel(options.level + a);
        AttemptResult attempt;
        attempt.level = Utils::pLevel();
        // Local to the loop body, so this scene is destroyed before the next attempt builds its
        // own. That matters because the game's singletons serve one scene at a time.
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
        attempt.board = BoardLevel(refs);
        attempt.rounds = GameManager::countingTurn;
        // The scene is new, so its clock started with the attempt and needs no start time taken
        // off.
        attempt.gameSeconds = scene.clock().time();
        attempt.rivalsLeft = RivalsAlive(refs);
        attempt.coins = Utils::Coin();
        report.gameSeconds += attempt.gameSeconds;
        report.attempts.push_back(attempt);
    }
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return report;
}

std::string ReportJson(const SimReport& report) {
    // The ordered variant writes keys in the order they are added; the plain json type would sort
    // them by name.
    nlohmann::ordered_json j;
    j["seed"] = report.seed;
    j["attempts"] = nlohmann::ordered_json::array();
    for (const AttemptResult& a : report.attempts) {
        nlohmann::ordered_json row;
        row["level"] = a.level;
        row["board"] = a.board;
        row["result"] = a.result;
        row["rounds"] = a.rounds;
        // Rounds to one decimal: 12.34 becomes 123.4, then 123, then 12.3.
        row["game_seconds"] = std::round(a.gameSeconds * 10.0) / 10.0;
        row["rivals_left"] = a.rivalsLeft;
        row["coins"] = a.coins;
        if (report.playOn) {
            row["path"] = a.path;
            row["undone"] = a.undone;
        }
        j["attempts"].push_back(row);
    }
    j["game_seconds"] = std::round(report.gameSeconds * 10.0) / 10.0;
    j["wall_seconds"] = std::round(report.wallSeconds * 100.0) / 100.0;
    return j.dump(2) + "\n";
}

std::string ReportTable(const SimReport& report) {
    std::string out = "level  board  result   rounds  game_s  rivals_left";
    out += report.playOn ? "  coins  path\n" : "\n";
    int wins = 0, undone = 0;
    // Holds just the fixed-width pieces. The path has no length limit, so it is appended to the
    // string directly instead of being cut off by snprintf.
    char line[128];
    for (const AttemptResult& a : report.attempts) {
        std::snprintf(line, sizeof line, "%5d  %5d  %-7s  %6d  %6.1f  %11d", a.level, a.board,
                      a.result.c_str(), a.rounds, a.gameSeconds, a.rivalsLeft);
        out += line;
        if (report.playOn) {
            std::snprintf(line, sizeof line, "  %5d  ", a.coins);
            out += line + a.path;
            if (a.undone) out += " (undone)";
        }
        out += "\n";
        // The comparison adds 1 for a win and 0 otherwise.
        wins += a.result == "win";
        undone += a.undone;
    }
    const int n = static_cast<int>(report.attempts.size());
    // The check on n avoids 0/0 for an empty report, which prints "wins 0 of 0 (0%)".
    std::snprintf(line, sizeof line, "wins %d of %d (%.0f%%), ", wins, n, n ? 100.0 * wins / n : 0.0);
    out += line;
    if (report.playOn) {
        std::snprintf(line, sizeof line, "%d undone, ", undone);
        out += line;
    }
    // The last figure is the speed-up over real time: 120 s of game in 2 s of wall prints 60.0x.
    // An unmeasured wall time of 0 prints 0.0x instead of dividing by it.
    std::snprintf(line, sizeof line, "%.1f s of game in %.2f s of wall (%.1fx)\n", report.gameSeconds,
                  report.wallSeconds, report.wallSeconds > 0 ? report.gameSeconds / report.wallSeconds : 0.0);
    out += line;
    return out;
}
