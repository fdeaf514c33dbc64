// Sound files are checked as they are first played: a missing, empty, foreign, damaged or
// cut-short MP3 is named once in the log, by the silent recording backend as well as by the
// desktop one, which would otherwise play the part it can decode without a word.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/recording/recording_audio.h"
#include "engine/audio/sdl/sdl_audio.h"
#include "engine/audio/sound_check.h"
#include "engine/base/log.h"
#include "engine/platform/files.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// One of the game's own sounds, as the asset build made it (a gapless MP3 with an Info frame).
std::string gameSound() {
  const char* root = std::getenv("SALON_ASSET_DIR");
  if (!root) return {};
  return readWholeFile(std::string(root) + "/Resources/tap button.mp3").value_or("");
}

TEST(SoundCheck, WholeMp3sPassAndBrokenOnesAreNamed) {
  const std::string mp3 = gameSound();
  ASSERT_GT(mp3.size(), 1000u) << "needs the generated assets (SALON_ASSET_DIR)";
  std::string damaged = mp3;
  damaged.replace(mp3.size() / 2, 8, 8, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;  // "" when whole
  } cases[] = {
      {"whole", mp3, ""},
      {"with an ID3v1 tag", mp3 + "TAG" + std::string(125, ' '), ""},
      {"with an ID3v2 tag", std::string("ID3\x04\0\0\0\0\0\x05", 10) + "12345" + mp3, ""},
      {"empty", "", "empty"},
      {"text", "RIFF but no sound in here at all", "not an MP3"},
      {"half", mp3.substr(0, mp3.size() / 2), "cut short"},
      {"one byte short", mp3.substr(0, mp3.size() - 1), "cut short"},
      {"damaged inside", damaged, "damaged after"},
      {"a tag only", std::string("ID3\x04\0\0\0\0\x7f", 10), "cut short"},
  };
  for (const Case& c : cases) {
    auto got = mp3Problem(c.bytes);
    if (!*c.problem) {
      EXPECT_FALSE(got) << c.what << ": " << got.value_or("");
    } else {
      ASSERT_TRUE(got) << c.what;
      EXPECT_NE(got->find(c.problem), std::string::npos) << c.what << ": " << *got;
    }
  }
  // Cut at any point of its second half, even exactly between two frames, the file is short
  // of what its Info frame states.
  for (std::size_t cut = mp3.size() / 2; cut < mp3.size(); cut += 7)
    EXPECT_TRUE(mp3Problem(mp3.substr(0, cut))) << cut;
}

class SoundFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    dir_ = fs::temp_directory_path() / ("salon_soundcheck_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const std::string mp3 = gameSound();
    write("whole.mp3", mp3);
    write("half.mp3", mp3.substr(0, mp3.size() / 2));
    write("empty.mp3", "");
    oldRoot_ = Files::get().getAssetRoot();
    Files::get().setAssetRoot(dir_.string());
    resetLogOnce();
    sink_ = addLogSink([this](const std::string& l) { log_.push_back(l); });
  }
  void TearDown() override {
    removeLogSink(sink_);
    Files::get().setAssetRoot(oldRoot_);
    fs::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::vector<std::string> linesNaming(const std::string& name) const {
    std::vector<std::string> out;
    for (auto& l : log_)
      if (l.find("\"" + name + "\"") != std::string::npos) out.push_back(l);
    return out;
  }
  fs::path dir_;
  std::string oldRoot_;
  int sink_ = 0;
  std::vector<std::string> log_;
};

TEST_F(SoundFileTest, TheRecordingBackendNamesEachBrokenFileOnce) {
  RecordingAudio audio;
  for (int i = 0; i < 2; ++i) {
    for (const char* f : {"whole.mp3", "half.mp3", "empty.mp3", "none.mp3"})
      audio.playEffect(f, false, 1, 0, 1);
    audio.playBackgroundMusic("half.mp3", true);
  }
  EXPECT_TRUE(linesNaming("whole.mp3").empty());
  const std::pair<const char*, const char*> named[] = {
      {"half.mp3", "cut short"}, {"empty.mp3", "empty"}, {"none.mp3", "file not found"}};
  for (auto [file, why] : named) {
    auto lines = linesNaming(file);
    ASSERT_EQ(lines.size(), 1u) << file;
    EXPECT_NE(lines[0].find(why), std::string::npos) << lines[0];
  }
  EXPECT_EQ(audio.events().size(), 10u);  // every call is still recorded
}

TEST_F(SoundFileTest, TheDesktopBackendNamesAFileItPlaysOnlyInPart) {
  std::unique_ptr<SdlAudio> audio = SdlAudio::create();
  ASSERT_NE(audio, nullptr);
  audio->playEffect("whole.mp3", false, 1, 0, 1);
  audio->playEffect("half.mp3", false, 1, 0, 1);
  audio->playEffect("half.mp3", false, 1, 0, 1);
  EXPECT_TRUE(linesNaming("whole.mp3").empty());
  auto lines = linesNaming("half.mp3");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("cut short"), std::string::npos) << lines[0];
  audio->stopAllEffects();
}

}  // namespace
