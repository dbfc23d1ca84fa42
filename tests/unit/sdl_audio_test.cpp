/*
 * Plays generated WAV clips through SdlAudio from a temporary asset root, on SDL's dummy driver or
 * on one that does not exist, so no sound hardware is needed. The driver is chosen by
 * SDL_AUDIODRIVER, which has to be set before SdlAudio is constructed. Log lines are captured into
 * errors and notes, and the tests count them to see that a problem is told once.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/log.h"
#include "platform/sdl/SdlAudio.h"

namespace fs = std::filesystem;

namespace {

// Lowest byte first on any host, as WAV wants: put(o, 0x1234, 2) writes 34 then 12.
void put(std::ofstream& o, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A mono 16-bit tone of `seconds`.
void writeTone(const fs::path& file, double seconds) {
  const uint32_t rate = 22050, n = static_cast<uint32_t>(seconds * rate);
  std::ofstream o(file, std::ios::binary);
  o.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 2 s is 44100 samples, so 36 + 88200 = 88236.
  put(o, 36 + n * 2, 4);
  o.write("WAVEfmt ", 8);
  put(o, 16, 4);
  put(o, 1, 2);
  put(o, 1, 2);
  put(o, rate, 4);
  put(o, rate * 2, 4);
  put(o, 2, 2);
  put(o, 16, 2);
  o.write("data", 4);
  put(o, n * 2, 4);
  // A negative double has no defined conversion to an unsigned type, so the sample goes through
  // int16_t first.
  for (uint32_t i = 0; i < n; ++i) put(o, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1))), 2);
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folder.
    root_ = fs::temp_directory_path() / ("firtree-audio-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "audio");
    writeTone(root_ / "audio" / "long.wav", 2.0);
    writeTone(root_ / "audio" / "blip.wav", 0.05);
    fs::create_directories(root_ / "audio" / "broken.wav");  // a folder where a file should be
    std::ofstream(root_ / "audio" / "junk.wav") << "not a sound";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  std::vector<std::string> errors_, notes_;
  // Stands after the two lists its callback writes to, so it is destroyed before them.
  eng::LogTo capture_{[this](const std::string& line, bool error) { (error ? errors_ : notes_).push_back(line); }};
};

TEST_F(SdlAudioTest, DummyDeviceMixesAndTracksSources) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  eng::sdl::SdlAudio audio(root_.string());
  ASSERT_FALSE(audio.silent());
  ASSERT_EQ(notes_.size(), 1u);  // says that nothing is heard

  audio.play(0, "audio/long", true, 0.5f);
  EXPECT_TRUE(audio.isPlaying(0));
  audio.setVolume(0, 0.2f);
  audio.play(1, "audio/blip", false, 1);
  audio.playOneShot(2, "audio/blip", 1);
  audio.playOneShot(2, "audio/blip", 1);  // overlapping one-shots
  EXPECT_TRUE(audio.isPlaying(1));
  EXPECT_FALSE(audio.isPlaying(2));  // one-shots are not the source's own clip
  // Waits at most 100 × 20 ms = 2 s for a clip of 0.05 s, and leaves as soon as it ends.
  for (int i = 0; i < 100 && audio.isPlaying(1); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(audio.isPlaying(1));  // a short clip ends by itself
  EXPECT_TRUE(audio.isPlaying(0));   // the music loops
  audio.stop(0);
  EXPECT_FALSE(audio.isPlaying(0));
  // Stopping a source stops its one-shots and nothing else.
  audio.playOneShot(3, "audio/long", 1);
  audio.playOneShot(4, "audio/long", 1);
  // Channel -1 counts all playing channels, so the earlier blips must be over too.
  EXPECT_EQ(Mix_Playing(-1), 2);
  audio.stop(3);
  EXPECT_EQ(Mix_Playing(-1), 1);
  audio.stop(4);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(SdlAudioTest, MissingOrBrokenClipsAreReportedOnceAndSilent) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  eng::sdl::SdlAudio audio(root_.string());
  // The second round repeats the same four names: four errors are expected, not eight.
  for (int i = 0; i < 2; ++i) {
    audio.playOneShot(0, "audio/none", 1);
    audio.play(1, "audio/junk", true, 1);
    audio.play(2, "audio/broken", false, 1);
    audio.play(3, "../outside", false, 1);
  }
  EXPECT_FALSE(audio.isPlaying(1));
  EXPECT_FALSE(audio.isPlaying(2));
  ASSERT_EQ(errors_.size(), 4u);
  EXPECT_NE(errors_[0].find("audio/none"), std::string::npos);
  EXPECT_NE(errors_[1].find("audio/junk"), std::string::npos);
}

TEST_F(SdlAudioTest, WithoutADeviceTheGameRunsSilent) {
  const char* was = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer getenv gave.
  const std::string saved = was ? was : "";
  setenv("SDL_AUDIODRIVER", "no-such-device", 1);
  {
    // The inner block ends the audio object before the variable is put back.
    eng::sdl::SdlAudio audio(root_.string());
    EXPECT_TRUE(audio.silent());
    EXPECT_EQ(notes_.size(), 1u);
    audio.play(0, "audio/long", true, 1);
    audio.playOneShot(1, "audio/blip", 1);
    audio.setVolume(0, 0.5f);
    audio.pauseAll(true);
    EXPECT_TRUE(audio.isPlaying(0));  // the music reads as playing, as it would with sound
    audio.stop(0);
    EXPECT_FALSE(audio.isPlaying(0));
    audio.play(2, "audio/none", true, 1);
    // Even without a device a missing clip does not read as playing.
    EXPECT_FALSE(audio.isPlaying(2));
  }
  EXPECT_EQ(errors_.size(), 1u);  // the missing clip
  // The old pointer is only tested for null here; its text comes from the copy.
  if (was)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
