// The music player's fades, stings, pause and mute, driven by a test's clock,
// and the same calls on a working (dummy) device.
#include "engine/audio/audio_device.h"
#include "engine/audio/music_player.h"

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using namespace engine;

namespace {

// Three bytes that are no real music are enough, because on a silent device the tests need just
// the clip's identity and name.
std::shared_ptr<MusicClip> Track(const char* name) { return MusicClip::FromBytes(name, {1, 2, 3}); }

// A player on a silent device: all of its logic, none of the sound.
struct SilentMusic : ::testing::Test {
  void SetUp() override {
    // Closed before the variable is set, so that a device opened by an earlier test does not stay
    // in use.
    AudioDevice::Close();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  }
  void TearDown() override {
    // The player is a member and outlives TearDown, so it is told to let go of its music before
    // the device closes.
    player.Reset();
    AudioDevice::Close();
    unsetenv("SDL_AUDIODRIVER");
  }
  // Advances the player's clock in frames of 0.1 s.
  void Run(float seconds) {
    // The number of frames is rounded, not cut off, since a product such as 0.7 times 10 may land
    // just below the whole number and lose a frame.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 10.0f)); ++i) player.Update(0.1f);
  }
  MusicPlayer player;
  std::shared_ptr<MusicClip> menu = Track("menu"), zone = Track("zone"), sting = Track("sting");
};

TEST_F(SilentMusic, ATrackFadesInAndTheNextWaitsForItToFadeOut) {
  player.Play(menu, 1.0f);
  EXPECT_EQ(player.track(), menu) << "nothing was playing: it begins at once";
  EXPECT_EQ(player.tracksStarted(), 1);
  EXPECT_FLOAT_EQ(player.level(), 0.0f);
  Run(0.5f);
  EXPECT_NEAR(player.level(), 0.5f, 1e-4f);
  // Another 0.7 s would take the level to 1.2, so this checks that it stops at 1.
  Run(0.7f);
  EXPECT_FLOAT_EQ(player.level(), 1.0f);

  player.Play(zone, 1.0f);
  // Six frames of a one-second fade bring the level from 1 to 0.4. The new track waits as next()
  // and does not start until the remaining 0.4 s have passed.
  Run(0.6f);
  EXPECT_EQ(player.track(), menu) << "still fading out";
  EXPECT_EQ(player.next(), zone);
  EXPECT_NEAR(player.level(), 0.4f, 1e-4f);
  Run(0.4f);
  EXPECT_EQ(player.track(), zone);
  EXPECT_EQ(player.next(), nullptr);
  EXPECT_EQ(player.tracksStarted(), 2);
  Run(1.0f);
  EXPECT_FLOAT_EQ(player.volume(), 1.0f);

  // Asked for every frame, the same track goes on untouched.
  for (int i = 0; i < 5; ++i) player.Play(zone, 1.0f), player.Update(0.1f);
  // The count would rise if asking for the current track started it over.
  EXPECT_EQ(player.tracksStarted(), 2);
}

TEST_F(SilentMusic, ATrackAskedForAgainWhileFadingOutComesBackAndStopFadesToSilence) {
  player.Play(menu, 1.0f);
  Run(1.0f);
  player.Play(zone, 1.0f);
  Run(0.3f);
  // The level stands at 0.7 here. Asking for the fading track turns the fade around from that
  // point, so 0.3 s is enough to reach 1, and the track does not count as started again.
  player.Play(menu, 1.0f);  // changed its mind before the fade ended
  EXPECT_EQ(player.next(), nullptr);
  Run(0.3f);
  EXPECT_EQ(player.track(), menu);
  EXPECT_NEAR(player.level(), 1.0f, 1e-4f);
  EXPECT_EQ(player.tracksStarted(), 1);

  player.Stop(0.5f);
  Run(0.5f);
  EXPECT_EQ(player.track(), nullptr);
  player.Play(zone, 0.0f);
  EXPECT_FLOAT_EQ(player.volume(), 1.0f) << "no fade: at full volume at once";
}

TEST_F(SilentMusic, PausedNothingMovesOnAndMutedTheMusicGoesOnSilently) {
  player.Play(menu, 1.0f);
  Run(0.3f);
  player.SetPaused(true);
  // The request is taken while paused, but its fade out does not begin to move until the pause
  // ends.
  player.Play(zone, 1.0f);
  Run(5.0f);
  EXPECT_EQ(player.track(), menu);
  EXPECT_NEAR(player.level(), 0.3f, 1e-4f);
  player.SetPaused(false);
  // The level was 0.3 when the pause began, and at the pace of a one-second fade it needs 0.3 s to
  // reach zero.
  Run(0.3f);
  EXPECT_EQ(player.track(), zone) << "the fade out picks up where it stood";

  // Muting acts on volume() and leaves level() alone. The new track therefore fades in unheard
  // from 0 to 0.5, and unmuting finds it there instead of at the start of the fade.
  player.SetMuted(true);
  Run(0.5f);
  EXPECT_FLOAT_EQ(player.volume(), 0.0f);
  EXPECT_NEAR(player.level(), 0.5f, 1e-4f);
  player.SetMuted(false);
  EXPECT_NEAR(player.volume(), 0.5f, 1e-4f);
}

TEST_F(SilentMusic, TheMusicDipsUnderAStingAndComesBack) {
  player.Play(menu, 1.0f);
  Run(1.0f);
  player.PlaySting(sting, 1.0f);
  EXPECT_TRUE(player.stingPlaying());
  EXPECT_EQ(player.stingsPlayed(), 1);
  Run(0.2f);
  // The dip is kept apart from the track's own fade, so volume() falls to 0 while level() stays at
  // 1.
  EXPECT_FLOAT_EQ(player.volume(), 0.0f) << "down within " << MusicPlayer::kDuckSeconds << " s";
  EXPECT_FLOAT_EQ(player.level(), 1.0f) << "the track itself does not fade";
  // Together with the 0.2 s above, one second has now passed since the sting began.
  Run(0.8f);
  EXPECT_FALSE(player.stingPlaying());
  Run(0.4f);
  EXPECT_NEAR(player.volume(), 0.5f, 1e-4f) << "back at the pace of the fades";
  Run(0.6f);
  EXPECT_FLOAT_EQ(player.volume(), 1.0f);
  player.PlaySting(nullptr, 1.0f);
  // A missing sting is ignored and not counted.
  EXPECT_EQ(player.stingsPlayed(), 1);
}

TEST_F(SilentMusic, NonsenseTimesAreTakenAsNone) {
  // A negative time, not-a-number and infinity are each tried as a fade and as a frame time. A NaN
  // that reached the level would stay in it, since further arithmetic on NaN gives NaN.
  for (float bad : {-1.0f, NAN, INFINITY}) {
    SCOPED_TRACE(bad);
    player.Reset();
    player.Play(menu, bad);
    EXPECT_FLOAT_EQ(player.level(), 1.0f);
    player.Play(zone, bad);
    player.Update(bad);
    // A frame of no length is enough to finish the change of track, because a fade taken as zero
    // has nothing left to wait for.
    player.Update(0.0f);
    EXPECT_EQ(player.track(), zone);
    EXPECT_FLOAT_EQ(player.level(), 1.0f);
  }
}

TEST(MusicOnADevice, StreamsPausesAndStopsAndUndecodableMusicIsSilent) {
  AudioDevice::Close();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(AudioDevice::Open()) << AudioDevice::silentReason();
  MusicPlayer player;
  {
    // The clips belong to this inner block, so they are let go before the device is closed below.
    std::string error;
    auto menu = MusicClip::Load(std::string(PELLOMAR_SOURCE_DIR) + "/assets/Audio/Music/Menu.ogg", &error);
    auto sting = MusicClip::Load(std::string(PELLOMAR_SOURCE_DIR) + "/assets/Audio/Music/Victory.ogg", &error);
    ASSERT_TRUE(menu && sting) << error;
    EXPECT_EQ(MusicClip::Load("/nonexistent/tune.ogg", &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/tune.ogg"), std::string::npos);

    player.Play(menu, 0.5f);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // Passing -1 asks the mixer for its volume without changing it.
    EXPECT_EQ(Mix_VolumeMusic(-1), 0) << "the fade starts from silence";
    player.Update(0.25f);
    // Half of the 0.5 s fade has passed, so half of the mixer's 128 is expected. The mixer takes
    // whole numbers, hence the tolerance of 1.
    EXPECT_NEAR(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2, 1);
    player.SetMixVolume(0.5f);
    // Half the fade times half the mix gives a quarter, 32 of 128. volume() stays at 0.5, since it
    // leaves the mix out.
    EXPECT_NEAR(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4, 1) << "the mix scales what the fade gives";
    EXPECT_FLOAT_EQ(player.volume(), 0.5f);
    player.PlaySting(sting, 1.0f);
    EXPECT_EQ(AudioDevice::PlayingCount(), 1) << "the sting on a mixer channel";
    player.SetPaused(true);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    // With -1 the mixer returns how many channels are paused, here the one carrying the sting.
    // Music is paused separately, so both are checked.
    EXPECT_EQ(Mix_Paused(-1), 1);
    player.SetPaused(false);
    EXPECT_EQ(Mix_PausedMusic(), 0);

    // Bytes that are no music: logged, silent, and the player carries on.
    player.Play(MusicClip::FromBytes("junk", {'n', 'o', 't', ' ', 'o', 'g', 'g'}), 0.0f);
    player.Update(0.6f);
    player.Update(0.1f);
    // The player still names the junk as its track although the mixer plays nothing, so its state
    // does not depend on the sound having started.
    EXPECT_EQ(player.track()->name(), "junk");
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // The player was made outside this block and outlives it, so it has to drop its clip here,
    // while the device is still open.
    player.Reset();
  }
  AudioDevice::Close();
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
