// Sound clips and one-shot playback, with and without a sound device.
#include "engine/app/headless_driver.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// A 16-bit mono WAV with a short tone.
std::string WriteTone(const std::string& name, int rate, float seconds) {
  // The file goes to the shared temporary folder and replaces one of the same name, which is why
  // the tests use different names.
  const auto path = std::filesystem::temp_directory_path() / name;
  // 22050 frames a second for 0.5 s gives 11025 frames; a fraction of a frame is cut off.
  const uint32_t frames = static_cast<uint32_t>(rate * seconds);
  std::ofstream f(path, std::ios::binary);
  // The bytes are written as they lie in memory. WAV numbers are little-endian, so this relies on
  // a little-endian machine.
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36, plus 2 bytes per frame. For 11025 frames that is 22086.
  u32(36 + frames * 2);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);
  u32(static_cast<uint32_t>(rate));
  // Bytes per second: one channel of 2-byte samples, so twice the rate. The block size that
  // follows is 2 for the same reason.
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(frames * 2);
  // The sine steps 0.06 radians a frame, about 211 Hz at 22050 frames a second. The value goes
  // through int16_t first, because converting a negative floating-point number straight to an
  // unsigned type is undefined.
  for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.06f))));
  return path.string();
}

// SDL reads this variable when audio is opened, so the device is closed first and the next opening
// picks up the new choice. Null removes the variable and leaves the choice to SDL.
void UseDriver(const char* driver) {
  AudioDevice::Close();
  if (driver)
    setenv("SDL_AUDIODRIVER", driver, 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

// Test bodies have let go of their local worlds and clips by the time TearDown runs, so the device
// closes after them and the next test starts with no driver set.
struct AudioFixture : ::testing::Test {
  void TearDown() override { UseDriver(nullptr); }
};

}  // namespace

TEST(AudioClips, WavLoadsWithItsLengthAndBadFilesAreRefused) {
  auto clip = AudioClip::LoadWav(WriteTone("pellomar_coin.wav", 22050, 0.5f), nullptr);
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), 0.5f, 1e-3f);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->channels(), 1);
  // The name is the file name without folder or extension.
  EXPECT_EQ(clip->name(), "pellomar_coin");

  const auto junk = std::filesystem::temp_directory_path() / "pellomar_junk.wav";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is read.
  std::ofstream(junk) << "this is not a sound";
  // One file exists but is no WAV and the other does not exist. Both have to give null and an
  // error that names the path.
  for (const std::string& path : {junk.string(), std::string("/nonexistent/glass.wav")}) {
    std::string error;
    EXPECT_EQ(AudioClip::LoadWav(path, &error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

TEST_F(AudioFixture, WithoutADeviceEverythingIsSilentAndNothingFails) {
  // SDL has no driver of this name, so opening fails on whatever machine the test runs.
  UseDriver("no-such-driver");
  HeadlessDriver d;
  auto clip = AudioClip::LoadWav(WriteTone("pellomar_hit.wav", 44100, 0.2f), nullptr);
  ASSERT_TRUE(clip) << "clips load without a device";
  auto* source = d.world().CreateObject("Audio")->AddComponent<AudioSource>();
  source->clip = AssetRef<AudioClip>("", clip);
  source->PlayOneShot(clip);
  source->PlayOneShot(nullptr);
  source->Play();
  EXPECT_FALSE(AudioDevice::available());
  EXPECT_FALSE(AudioDevice::silentReason().empty());
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->oneShotCount(), 1) << "asked-for plays are counted, a missing clip is not";
  EXPECT_EQ(AudioDevice::PlayingCount(), 0);
  // Stop has nothing to stop here and must cope with that.
  source->Stop();
  d.Step();
}

TEST_F(AudioFixture, OneShotsOverlapOnADevice) {
  UseDriver("dummy");
  ASSERT_TRUE(AudioDevice::Open()) << AudioDevice::silentReason();
  HeadlessDriver d;
  auto coin = AudioClip::LoadWav(WriteTone("pellomar_coin2.wav", 22050, 1.0f), nullptr);
  ASSERT_TRUE(coin);
  auto* source = d.world().CreateObject("Audio")->AddComponent<AudioSource>();
  // The clip lasts a full second, so both plays are still sounding when they are counted straight
  // afterwards.
  source->PlayOneShot(coin);
  source->PlayOneShot(coin, 0.5f);
  EXPECT_EQ(AudioDevice::PlayingCount(), 2) << "the second does not cut the first";
  source->mute = true;
  // A muted play is counted among those asked for, making 3, but takes no channel, so 2 are still
  // playing.
  source->PlayOneShot(coin);
  EXPECT_EQ(AudioDevice::PlayingCount(), 2);
  EXPECT_EQ(source->oneShotCount(), 3);

  source->mute = false;
  source->clip = AssetRef<AudioClip>("", coin);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  source->Play();  // restarts rather than stacking
  // Two one-shots and one clip started by Play make 3; had the second Play stacked on the first it
  // would be 4.
  EXPECT_EQ(AudioDevice::PlayingCount(), 3);
  source->gameObject().SetActive(false);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioFixture, NoDriverAskedForAndPerhapsNoDeviceStillRuns) {
  UseDriver(nullptr);
  HeadlessDriver d;
  auto clip = AudioClip::LoadWav(WriteTone("pellomar_pike.wav", 22050, 0.1f), nullptr);
  auto* source = d.world().CreateObject("Audio")->AddComponent<AudioSource>();
  source->PlayOneShot(clip);
  d.Step();
  EXPECT_EQ(source->oneShotCount(), 1);
  // Whether this machine has a device is not known, so the test checks that the two answers agree:
  // a reason is given exactly when no device is available.
  EXPECT_EQ(AudioDevice::available(), AudioDevice::silentReason().empty());
}

TEST_F(AudioFixture, KeptSilentOnAWorkingDriverUntilClosed) {
  UseDriver("dummy");
  // This has to come after UseDriver, which closes the device, because closing lifts the silence
  // again.
  AudioDevice::StaySilent("nobody listens");
  HeadlessDriver d;
  auto clip = AudioClip::LoadWav(WriteTone("pellomar_quiet.wav", 22050, 0.1f), nullptr);
  auto* source = d.world().CreateObject("Audio")->AddComponent<AudioSource>();
  source->PlayOneShot(clip);
  // The dummy driver would open, as the last line of the test shows, so this refusal comes from
  // the request for silence.
  EXPECT_FALSE(AudioDevice::Open());
  EXPECT_EQ(AudioDevice::silentReason(), "nobody listens");
  EXPECT_EQ(source->oneShotCount(), 1) << "plays are still counted";
  EXPECT_EQ(AudioDevice::PlayingCount(), 0);

  AudioDevice::Close();
  EXPECT_TRUE(AudioDevice::Open()) << "closing lifts the silence: " << AudioDevice::silentReason();
}
