#pragma once
// MusicController: picks what the music player plays. The menu loop plays on
// the start screen, the shop and the end-of-level screens; a level being run
// plays its zone's loop (zones beyond the last loop wrap round). Winning plays
// the victory sting and losing the defeat sting, each over the music, which
// then goes back to the menu loop. The music pauses with the game (the pause
// menu) and while the game is in the background. The player's music switch is
// saved ("MusicSave": 0 on, 1 off) and read when the controller is created;
// SetMusicOn obeys it at once and saves it.
#include "engine/audio/music_clip.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/field_visitor.h"
#include "game/shared/singleton.h"

#include <string>
#include <vector>

namespace engine {
class MusicPlayer;
}  // namespace engine

namespace game {

class MusicController : public engine::Behaviour {
  ENGINE_COMPONENT(MusicController)

 public:
  static MusicController* Main() { return Singleton<MusicController>::Main(); }

  engine::AssetRef<engine::MusicClip> menuTrack;
  std::vector<engine::AssetRef<engine::MusicClip>> zoneTracks;  // one per zone, by zone index
  engine::AssetRef<engine::MusicClip> victorySting, defeatSting;
  float fadeSeconds = 1.2f;   // each way, across a change of track
  float stingSeconds = 2.2f;  // how long the music dips under a sting
  float musicVolume = 0.6f;   // against the sound effects, 0..1
  const std::string musicSaveName = "MusicSave";
  bool musicEnabled = true;  // run time: from the save

  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void VisitFields(engine::FieldVisitor& v) override;

  void SetMusicOn(bool on);
  void PlayVictorySting();
  void PlayDefeatSting();

  // The track wanted now (null when none is authored).
  const std::shared_ptr<engine::MusicClip>& WantedTrack();
  // The zone loop for a zone index, wrapping past the last; the menu loop when there are none.
  const std::shared_ptr<engine::MusicClip>& ZoneTrack(int zone) const;
  // The game's music player, which outlives scenes.
  static engine::MusicPlayer& player();

 private:
  void PlaySting(const engine::AssetRef<engine::MusicClip>& sting);

  bool inBackground_ = false;
  bool won_ = false;      // the level was won: its end plays the menu loop
  bool wasInRun_ = false;
  int runZone_ = 0;       // zone of the level being run, taken as the run starts
  int seenStarts_ = 0;    // the player's count of tracks begun, at the last look
};

}  // namespace game
