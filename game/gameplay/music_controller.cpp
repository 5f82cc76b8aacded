/*
 * Chooses a track every frame and hands it to one shared music player, which does the fading and
 * mixing. Awake sets the player's mute, volume and the starting point for counting tracks, so it
 * has to run before Update. The choice rests on the runner's state plus a flag set by the victory
 * call, while the zone is remembered from the moment a run begins. Stings go straight to the
 * player, outside that choice.
 */
#include "game/gameplay/music_controller.h"

#include "engine/audio/music_player.h"
#include "engine/log/log.h"
#include "game/gameplay/gameplay_manager.h"
#include "game/gameplay/save_load.h"
#include "game/player/player_controller.h"
#include "game/report/play_counter.h"

namespace game {

namespace {
const PlayCounter kStarted{"music.started"};
const PlayCounter kSting{"music.sting"};
}  // namespace

void MusicController::VisitFields(engine::FieldVisitor& v) {
  v.Field("menuTrack", menuTrack);
  v.Field("zoneTracks", zoneTracks);
  v.Field("victorySting", victorySting);
  v.Field("defeatSting", defeatSting);
  v.Field("fadeSeconds", fadeSeconds);
  v.Field("stingSeconds", stingSeconds);
  v.Field("musicVolume", musicVolume);
}

engine::MusicPlayer& MusicController::player() { return engine::MusicPlayer::Main(); }

void MusicController::Awake() {
  Singleton<MusicController>::Store(this);
  if (!menuTrack) engine::log::Warn("MusicController on '{}' has no menu track; the menus stay quiet", name());
  // A missing key or 0 means on; only an explicit 1 switches music off.
  musicEnabled = SaveLoad::GetInt(musicSaveName) != 1;
  // Muting leaves track selection running, so Update keeps handing over the wanted track while the
  // music is off.
  player().SetMuted(!musicEnabled);
  player().SetMixVolume(musicVolume);
  // The player may have begun tracks before this controller existed. Starting from its present
  // count leaves those out: 3 now and 5 later adds 2.
  seenStarts_ = player().tracksStarted();
}

void MusicController::SetMusicOn(bool on) {
  musicEnabled = on;
  player().SetMuted(!on);
  SaveLoad::SetInt(musicSaveName, on ? 0 : 1);
}

const std::shared_ptr<engine::MusicClip>& MusicController::ZoneTrack(int zone) const {
  const int n = static_cast<int>(zoneTracks.size());
  if (n == 0) return menuTrack.asset;
  // The double remainder keeps the index in range for negative zones too: with 3 loops, zone 4
  // gives 1 and zone -1 gives 2.
  const auto& track = zoneTracks[static_cast<size_t>(((zone % n) + n) % n)].asset;
  return track ? track : menuTrack.asset;
}

const std::shared_ptr<engine::MusicClip>& MusicController::WantedTrack() {
  const PlayerController* runner = PlayerController::Main();
  const bool running = runner && runner->running;
  // The win is forgotten only once the runner stops, so the zone loop cannot return while the won
  // run is still flagged as running.
  if (!running) won_ = false;
  const bool inRun = running && !PlayerController::isDead && !won_;
  if (inRun && !wasInRun_) {
    // The zone is read once as the run starts: the save is not read every frame.
    GameplayManager* manager = GameplayManager::Main();
    // GetZoneIndex also reloads the saved level and rewrites the level texts, another reason to
    // call it only on this edge. Without a manager the first loop is used.
    runZone_ = manager ? manager->GetZoneIndex() : 0;
  }
  wasInRun_ = inRun;
  return inRun ? ZoneTrack(runZone_) : menuTrack.asset;
}

void MusicController::Update() {
  engine::MusicPlayer& music = player();
  music.SetPaused(inBackground_ || time().paused());
  music.Play(WantedTrack(), fadeSeconds);
  music.Update(time().unscaledDeltaTime());
  if (music.tracksStarted() > seenStarts_) kStarted.Add(music.tracksStarted() - seenStarts_);
  seenStarts_ = music.tracksStarted();
}

void MusicController::OnApplicationPause(bool paused) {
  // At once: the window loop stops stepping frames while in the background.
  inBackground_ = paused;
  // Both causes are combined, so returning to the foreground with the game still paused keeps the
  // music paused.
  player().SetPaused(inBackground_ || time().paused());
}

void MusicController::PlaySting(const engine::AssetRef<engine::MusicClip>& sting) {
  if (!musicEnabled || !sting) return;
  player().PlaySting(sting.asset, stingSeconds);
  kSting.Add();
}

void MusicController::PlayVictorySting() {
  // Set before the sting and whether or not it plays, so the menu loop follows even with no sting
  // authored. A defeat needs no such flag, since WantedTrack checks isDead.
  won_ = true;
  PlaySting(victorySting);
}

void MusicController::PlayDefeatSting() { PlaySting(defeatSting); }

}  // namespace game
