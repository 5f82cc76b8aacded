#include "game/app/game_app.h"

#include "game/gameplay/save_keys.h"
#include "game/gameplay/save_load.h"

#include "engine/app/headless_driver.h"
#include "engine/app/windowed_app.h"
#include "engine/assets/load_errors.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/music_player.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "game/app/level_watcher.h"
#include "game/app/pilot.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/player/player_controller.h"
#include "game/replay/replay.h"
#include "game/replay/replay_player.h"
#include "game/replay/session_recorder.h"
#include "game/report/play_counter.h"
#include "game/report/play_report.h"
#include "game/shared/content_types.h"
#include "game/shop/weapon_select_manager.h"
#include "game/tester/brusk_panel_controller.h"
#include "game/weapons/tip_controller.h"
#include "services/service_pump_system.h"
#include "services/services.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include <unistd.h>

namespace game {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// A level that has not ended after this much game time never will: the run stops with an error.
constexpr double kLevelTimeLimit = 600.0;

}  // namespace

// Class statics start each run as at program start.
void GameApp::ResetSharedState() {
  GameplayManager::ResetSharedState();
  BruskPanelController::ResetSwitches();
  PlayerController::isDead = false;
  PlayerController::chargeAmount = 0.0f;
  TipController::thrownBodies.clear();
  WeaponSelectManager::addKey = false;
  SaveLoad::ResetSharedState();
  PlayCounter::ResetAll();
  engine::MusicPlayer::Main().Reset();  // a new game starts in silence
}

namespace {

void TraceLine(engine::World& world, const Pilot& pilot, std::ostream& err) {
  PlayerController* p = PlayerController::Main();
  if (!p) return;
  const engine::Vec3 at = p->transform().position();
  err << fmt::format("t={:.1f} player ({:.1f}, {:.1f}, {:.1f}) speed {:.1f} running {} dead {} timeScale {:.2f} pilot '{}'\n",
                     world.time().time(), at.x, at.y, at.z, p->speed, p->running, PlayerController::isDead,
                     world.time().timeScale(), pilot.lastAction());
  err << fmt::format("  aim error ({:.0f}, {:.0f}) px, skewered {}, in flight {}, coins picked up {}\n",
                     pilot.lastAimError().x, pilot.lastAimError().y,
                     p->tipController ? p->tipController->spikedEnemies.size() : 0, TipController::thrownBodies.size(),
                     GameplayManager::collectedCoin);
  if (TipController* tip = p->tipController.get()) {
    const engine::Vec3 t = tip->transform().position();
    err << fmt::format("  lance tip ({:.1f}, {:.1f}, {:.1f})\n", t.x, t.y, t.z);
  }
  if (engine::Camera* camera = engine::Camera::main(world)) {
    const engine::Vec3 c = camera->transform().position();
    const engine::Vec3 f = camera->transform().forward();
    err << fmt::format("  camera ({:.1f}, {:.1f}, {:.1f}) looking ({:.2f}, {:.2f}, {:.2f})\n", c.x, c.y, c.z, f.x, f.y, f.z);
  }
}

}  // namespace

std::string FormatLevelLine(const LevelResult& r) {
  if (!r.otherLevel.empty())
    return fmt::format("other level '{}' {} coins {} {:.1f}s", r.otherLevel, r.won ? "won" : "lost", r.coins, r.seconds);
  return fmt::format("level {} {} {} coins {} {:.1f}s", r.shownNumber,
                     r.tutorial ? std::string("tutorial") : fmt::format("zone {}", r.zone), r.won ? "won" : "lost",
                     r.coins, r.seconds);
}

std::string FormatSummaryLine(int won, int lost) { return fmt::format("summary: {} won, {} lost", won, lost); }

void GameApp::OpenServices(const GameOptions& options, bool headless) {
  static const bool registered = [] {
    RegisterContentTypes();
    return true;
  }();
  (void)registered;
  services::ServicesConfig config;
  config.savePath = options.saveFile;
  config.tuningPath = options.tuningFile;
  config.adUnitsPath = engine::Resources::FileFor("Assets/Settings/ad_units", ".json");
  config.hapticDevice = !headless;
  services::Services::Open(config);
  services::RemoteConfig& remote = services::Services::GetRemoteConfig();
  for (const keys::RemoteKey& key : keys::kRemoteKeys)
    if (key.type == keys::RemoteType::Integer) remote.LimitInt(key.name, key.lo, key.hi);
}

bool GameApp::LoadMainScene(engine::World& world, std::ostream& err) {
  world.MakeCurrent();
  world.GetSystem<services::ServicePumpSystem>();
  engine::LoadErrors errors;
  if (engine::SceneLoader::LoadScene(world, 0, errors)) return true;
  err << "pellomar: the main scene did not load:\n";
  for (const std::string& line : errors.Lines()) err << "  " << line << "\n";
  return false;
}

int GameApp::Run(const GameOptions& given, std::ostream& out, std::ostream& err) {
  GameOptions options = given;
  Replay replay;
  // A replay runs on a save and tuning file of its own, removed at the end.
  std::string scratch;
  if (!given.replayFile.empty()) {
    scratch = (std::filesystem::temp_directory_path() / fmt::format("pellomar-replay-{}", getpid())).string();
    if (!PrepareReplay(given, &replay, &options, scratch, err)) {
      std::error_code ec;
      std::filesystem::remove_all(scratch, ec);
      return 2;
    }
  }
  const bool headless = options.headless && options.screenshotFile.empty();
  // Nobody hears a headless run, and a device would mix in real time on a thread of its own
  // beside a game running many times faster. SDL_AUDIODRIVER given still opens that driver.
  if (headless && !std::getenv("SDL_AUDIODRIVER")) engine::AudioDevice::StaySilent("a headless run has no listener");
  if (!options.replayFile.empty() && !RestoreStartSave(replay, options.saveFile, err)) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return 1;
  }
  ResetSharedState();
  OpenServices(options, headless);
  int code = 0;
  {
    auto recorder = std::make_unique<SessionRecorder>(StartOfRun(options));
    std::optional<ReplayPlayer> player;
    if (!options.replayFile.empty()) player.emplace(replay);
    ReplayPlayer* feed = player ? &*player : nullptr;
    code = headless ? RunHeadless(options, feed, out, err) : RunWindow(options, feed, out, err);
    if (!headless && code == 0 && engine::app::kFramesRunAfterReturn) {
      // In the browser the frames are still to come: the recorder and the services stay for them
      // (the page ends them).
      (void)recorder.release();
      return code;
    }
    // A run that failed is recorded too: that is the run a bug report needs.
    if (!options.recordFile.empty() && !WriteRecording(options, err) && code == 0) code = 1;
  }
  services::Services::Close();
  if (!scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  return code;
}

int GameApp::RunHeadless(const GameOptions& options, ReplayPlayer* player, std::ostream& out, std::ostream& err) {
  engine::HeadlessDriver driver(options.seed, options.screenWidth, options.screenHeight);
  engine::World& world = driver.world();
  const SessionRecorder::Scope recording(world);
  if (!LoadMainScene(world, err)) return 1;
  auto step = [&] {
    if (player) player->Feed(world);
    driver.Step(kFrame);
  };
  if (!options.testerScript.empty()) {
    step();
    if (!RunTesterScript(world, options.testerScript, err)) return 2;
  }

  Pilot pilot(options.seed, options.pilotSkill);
  LevelWatcher watcher;
  std::vector<LevelResult> played;
  // The report is written however the run ends, so a failed run still shows what happened.
  auto finish = [&](int code) {
    if (options.reportFile.empty()) return code;
    std::string error;
    if (WritePlayReport(options.reportFile, played, &error)) return code;
    err << "pellomar: the play report was not written: " << error << "\n";
    return 1;
  };
  int won = 0, lost = 0, frames = 0;
  // PELLOMAR_TRACE=1: one line a second about the runner, for tuning levels.
  const bool trace = std::getenv("PELLOMAR_TRACE") != nullptr;
  if (trace && options.autoplay)
    err << "pilot plays as: " << pilot.persona().Describe() << fmt::format(" skill {:.2f}", pilot.skill().level) << "\n";
  const auto wallStart = std::chrono::steady_clock::now();
  double simulated = 0.0;
  for (;;) {
    if (options.autoplay) pilot.Update(world, kFrame);
    step();
    ++frames;
    simulated += kFrame;
    if (std::optional<LevelResult> result = watcher.Update(world)) {
      (result->won ? won : lost) += 1;
      played.push_back(*result);
      out << FormatLevelLine(*result) << "\n" << std::flush;
      if (options.levels > 0 && won + lost >= options.levels) break;
    }
    if (player && player->Done(world)) break;
    if (!GameplayManager::levelLoadProblem.empty()) {
      err << "pellomar: " << GameplayManager::levelLoadProblem << "\n";
      return finish(1);
    }
    if (trace && frames % 15 == 0) TraceLine(world, pilot, err);
    if (!options.autoplay && !player && frames >= options.frames) break;
    if (watcher.HasLevel() && watcher.SecondsInLevel(world) > kLevelTimeLimit) {
      err << fmt::format("pellomar: the level on show did not end within {:.0f} s of game time (pilot: {})\n",
                         kLevelTimeLimit, pilot.lastAction());
      return finish(1);
    }
    if (!watcher.HasLevel() && frames > 600) {
      err << "pellomar: no level was placed (check the level catalogue in the main scene)\n";
      return finish(1);
    }
    if (options.speed > 0.0) {
      // Hold the simulation to `speed` game seconds per real second.
      const auto due = wallStart + std::chrono::duration<double>(simulated / options.speed);
      std::this_thread::sleep_until(due);
    }
  }
  out << FormatSummaryLine(won, lost) << "\n";
  return finish(0);
}

int GameApp::RunWindow(const GameOptions& options, ReplayPlayer* player, std::ostream& out, std::ostream& err) {
  // What the frames use belongs to the window loop's options: in the browser the frames run after
  // this returns, and all of it must live as long as the loop does. (`out` and `err` are the
  // program's own standard streams there, which outlive the loop too; a replay, which needs a
  // file, is not played in the browser.)
  struct Session {
    explicit Session(const GameOptions& o) : world(std::make_unique<engine::World>()), pilot(o.seed, o.pilotSkill) {}
    std::unique_ptr<engine::World> world;
    std::unique_ptr<SessionRecorder::Scope> recording;
    Pilot pilot;
    LevelWatcher watcher;
    int won = 0, lost = 0;
    bool screenChecked = false;
  };
  auto session = std::make_shared<Session>(options);
  engine::World& world = *session->world;
  engine::Random::Global().Seed(options.seed);
  world.screen().width = options.screenWidth;
  world.screen().height = options.screenHeight;
  session->recording = std::make_unique<SessionRecorder::Scope>(world);
  if (!LoadMainScene(world, err)) return 1;
  if (!options.testerScript.empty()) {
    if (player) player->Feed(world);
    world.RunFrame(kFrame);
    if (!RunTesterScript(world, options.testerScript, err)) return 2;
  }
  engine::app::WindowOptions window;
  window.width = options.screenWidth;
  window.height = options.screenHeight;
  window.frames = options.screenshotFile.empty() ? 0 : options.frames;
  window.screenshotPath = options.screenshotFile;
  // Fixed frames, as headless runs step, so a recording's frames line up when
  // it is played again; in play they keep to the clock.
  window.fixedFrameSeconds = kFrame;
  window.keepToRealTime = options.screenshotFile.empty();
  window.liveInput = player == nullptr;
  // The recorded pixels only mean the same places on a screen of the recorded size.
  if (player) window.resizable = false;
  window.beforeFrame = [session, player, options, &out, &err](engine::World& w) {
    Session& s = *session;
    if (player && !s.screenChecked) {
      s.screenChecked = true;
      if (w.screen().width != options.screenWidth || w.screen().height != options.screenHeight)
        err << fmt::format("pellomar: the window draws {}x{} pixels, the replay was recorded on {}x{}; "
                           "the run may differ (a headless replay keeps the recorded size)\n",
                           w.screen().width, w.screen().height, options.screenWidth, options.screenHeight);
    }
    // A replay prints its level lines and ends where the recording did; the pilot, given a number
    // of levels, prints its lines too and then leaves the game to the player.
    const bool counting = player || (options.autoplay && options.levels > 0);
    const bool allPlayed = options.levels > 0 && s.won + s.lost >= options.levels;
    if (counting && !allPlayed)
      if (std::optional<LevelResult> result = s.watcher.Update(w)) {
        (result->won ? s.won : s.lost) += 1;
        out << FormatLevelLine(*result) << "\n" << std::flush;
        if (player && options.levels > 0 && s.won + s.lost >= options.levels) return false;
      }
    if (player) {
      if (player->Done(w)) return false;
      player->Feed(w);
    }
    // The pilot gets its look at the screen right before each frame.
    if (options.autoplay && !(options.levels > 0 && s.won + s.lost >= options.levels)) s.pilot.Update(w, kFrame);
    return true;
  };
  const int code = engine::app::RunWindowed(world, window);
  if (player) out << FormatSummaryLine(session->won, session->lost) << "\n";
  return code;
}

}  // namespace game
