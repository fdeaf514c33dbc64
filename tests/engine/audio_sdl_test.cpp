// The SDL audio backend on SDL's dummy sound driver: real mixing, no sound card.
#include <SDL.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/sdl/sdl_audio.h"
#include "engine/base/log.h"
#include "engine/platform/files.h"

namespace fs = std::filesystem;
using engine::SdlAudio;

namespace {

// Low byte first, as WAV requires, whatever the byte order of the machine: 0x1234 becomes 34 12.
void put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>(v >> 8);
}
// The low half goes first, so 0x12345678 becomes 78 56 34 12.
void put32(std::string& s, uint32_t v) {
  put16(s, static_cast<uint16_t>(v & 0xffff));
  put16(s, static_cast<uint16_t>(v >> 16));
}

/// A mono 16-bit PCM WAV file holding a sine tone.
std::string sineWav(double seconds, double hz = 440) {
  const uint32_t rate = 22050;
  const auto frames = static_cast<uint32_t>(seconds * rate);
  std::string s = "RIFF";
  // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of format chunk, 8 of
  // data header, then 2 for each frame. Three seconds are 66150 frames, which gives 36 + 132300 =
  // 132336.
  put32(s, 36 + frames * 2);
  s += "WAVEfmt ";
  // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
  put32(s, 16);
  put16(s, 1);  // PCM
  put16(s, 1);  // mono
  put32(s, rate);
  // Bytes per second; the next two fields are the bytes per frame and the bits per sample. All
  // three must agree with mono 16-bit sound.
  put32(s, rate * 2);
  put16(s, 2);
  put16(s, 16);
  s += "data";
  put32(s, frames * 2);
  // The peak of 8000 stays well inside the 16-bit range. Each sample becomes a signed integer
  // before an unsigned one, because converting a negative floating-point value straight to
  // unsigned is undefined.
  for (uint32_t i = 0; i < frames; ++i)
    put16(s,
          static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * i / rate))));
  return s;
}

/// Runs a program with arguments (no shell); true when it ran and exited with 0.
bool runProgram(std::vector<std::string> args) {
  // The pointers lead into the strings of args, which is a copy owned by this call and so outlives
  // the spawn. The list must end with a null pointer, and args must hold at least the program's
  // name.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns an error number instead of setting errno. A program that cannot be
  // started is reported either here or as exit code 127 of the child; both give false.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  // Waits for the child to end. The exit code means something only after a normal exit, so that is
  // tested first.
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gives each test its own backend, a folder of small sounds as the asset root, and a copy of the
// log lines written meanwhile.
class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CTest sets the dummy driver; keep it so when the binary runs by hand too.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The process id keeps test programs running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("salon_audio_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    write("tone.wav", sineWav(0.3));
    write("long.wav", sineWav(3.0, 220));
    write("junk.wav", "RIFF\x10\0\0\0WAVEnot a sound at all");
    oldRoot_ = engine::Files::get().getAssetRoot();
    engine::Files::get().setAssetRoot(dir_.string());
    // Some messages are logged only once, so what earlier tests logged must be forgotten before
    // lines are counted.
    engine::resetLogOnce();
    // The sink holds a pointer to this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    sink_ = engine::addLogSink([this](const std::string& l) { log_.push_back(l); });
    audio_ = SdlAudio::create();
    ASSERT_NE(audio_, nullptr) << "the dummy sound driver should always open";
  }
  // Undoes SetUp in reverse order: the backend goes first, while its files, asset root and log
  // sink are still there. It also runs when SetUp failed to create a backend, and resetting an
  // empty pointer is harmless.
  void TearDown() override {
    audio_.reset();
    engine::removeLogSink(sink_);
    engine::Files::get().setAssetRoot(oldRoot_);
    fs::remove_all(dir_);
  }
  void write(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the file is complete when
    // write returns.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // Counts lines, not mentions: a line that holds the name twice adds 1.
  int linesNaming(const std::string& name) const {
    int n = 0;
    for (auto& l : log_) n += l.find(name) != std::string::npos;
    return n;
  }

  fs::path dir_;
  std::string oldRoot_;
  int sink_ = 0;
  std::vector<std::string> log_;
  std::unique_ptr<SdlAudio> audio_;
};

TEST_F(SdlAudioTest, EffectIdsAreFreshAndStaleIdsStopNothing) {
  std::set<unsigned> seen;
  unsigned last = 0;
  for (int i = 0; i < 5; ++i) {
    unsigned id = audio_->playEffect("tone.wav", true, 1.3f, i % 2 ? -1.0f : 1.0f, 0.5f);
    // Stricter than being unique: ids must rise, and as last starts at 0, the first must be above
    // 0.
    EXPECT_GT(id, last);
    EXPECT_TRUE(seen.insert(id).second);
    EXPECT_TRUE(audio_->isEffectPlaying(id));
    last = id;
  }
  audio_->stopAllEffects();

  unsigned a = audio_->playEffect("tone.wav", true);
  audio_->stopEffect(a);
  EXPECT_FALSE(audio_->isEffectPlaying(a));
  // The next effect takes the channel that `a` had; stopping `a` again must not touch it.
  unsigned b = audio_->playEffect("tone.wav", true);
  EXPECT_NE(a, b);
  audio_->stopEffect(a);
  audio_->stopEffect(0);
  audio_->stopEffect(999999);
  EXPECT_TRUE(audio_->isEffectPlaying(b));
  audio_->stopEffect(b);
  EXPECT_FALSE(audio_->isEffectPlaying(b));
}

TEST_F(SdlAudioTest, OverlappingEffectsGetMoreChannelsAndPauseTogether) {
  std::vector<unsigned> ids;
  // Four more than there are channels now, read once before any is added: with 8 channels, 12
  // effects would be started.
  const int n = audio_->channelCount() + 4;
  // Looped, because a tone of 0.3 s could otherwise end before the checks below reach it.
  for (int i = 0; i < n; ++i) ids.push_back(audio_->playEffect("tone.wav", true));
  EXPECT_GE(audio_->channelCount(), n);
  for (unsigned id : ids) EXPECT_TRUE(audio_->isEffectPlaying(id));

  audio_->setEffectsVolume(0.25f);
  EXPECT_FLOAT_EQ(audio_->getEffectsVolume(), 0.25f);
  audio_->pauseAllEffects();
  for (unsigned id : ids) EXPECT_FALSE(audio_->isEffectPlaying(id));
  audio_->resumeAllEffects();
  for (unsigned id : ids) EXPECT_TRUE(audio_->isEffectPlaying(id));
  audio_->stopAllEffects();
  for (unsigned id : ids) EXPECT_FALSE(audio_->isEffectPlaying(id));
}

TEST_F(SdlAudioTest, OneShotEffectEndsByItself) {
  unsigned id = audio_->playEffect("tone.wav");
  EXPECT_TRUE(audio_->isEffectPlaying(id));
  // 0.3 s of sound; the dummy driver mixes in real time.
  for (int i = 0; i < 300 && audio_->isEffectPlaying(id); ++i) SDL_Delay(10);
  // The wait above asks every 10 ms, at most 300 times, so it allows about 3 s for a 0.3 s tone
  // and leaves early once the tone ends. Running out of tries fails here.
  EXPECT_FALSE(audio_->isEffectPlaying(id));
}

TEST_F(SdlAudioTest, MusicAtVolumeZeroKeepsPlaying) {
  audio_->playBackgroundMusic("long.wav", true);
  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
  audio_->setBackgroundMusicVolume(0);
  // Gives the mixer time to run at volume 0, so music that ended because of it would be noticed.
  SDL_Delay(100);
  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
  EXPECT_FLOAT_EQ(audio_->getBackgroundMusicVolume(), 0);
  audio_->pauseBackgroundMusic();
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
  audio_->resumeBackgroundMusic();
  audio_->setBackgroundMusicVolume(1);
  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
  // A new piece replaces the old one.
  audio_->playBackgroundMusic("tone.wav", false);
  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
  audio_->stopBackgroundMusic();
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioTest, Mp3PlaysAsMusicAndAsEffect) {
  // The game's sounds are MP3; the encoder of the asset pipeline makes a small one.
  if (!runProgram({"lame", "--quiet", (dir_ / "long.wav").string(), (dir_ / "tone.mp3").string()}))
    GTEST_SKIP() << "lame is not installed";
  audio_->playBackgroundMusic("tone.mp3", true);
  EXPECT_TRUE(audio_->isBackgroundMusicPlaying());
  unsigned id = audio_->playEffect("tone.mp3");
  EXPECT_TRUE(audio_->isEffectPlaying(id));
  // Any complaint about the file would name it in the log, so no such line means both ways of
  // loading it went through quietly.
  EXPECT_EQ(linesNaming("tone.mp3"), 0);
}

TEST_F(SdlAudioTest, MissingOrBrokenFilesAreSilentAndLoggedOnce) {
  for (const char* name : {"nowhere.wav", "junk.wav"}) {
    SCOPED_TRACE(name);
    unsigned first = audio_->playEffect(name);
    unsigned second = audio_->playEffect(name);
    EXPECT_NE(first, 0u);
    EXPECT_GT(second, first) << "ids stay fresh even when nothing plays";
    EXPECT_FALSE(audio_->isEffectPlaying(first));
    // Two plays of the same file, yet one line: the second failure must not be logged again.
    EXPECT_EQ(linesNaming(name), 1);
  }
  // Good music plays first, so the check below shows that a failed start still ends the piece
  // before it, not merely that nothing was playing.
  audio_->playBackgroundMusic("long.wav", true);
  audio_->playBackgroundMusic("nomusic.mp3", true);
  EXPECT_FALSE(audio_->isBackgroundMusicPlaying());
  audio_->playBackgroundMusic("nomusic.mp3", true);
  EXPECT_EQ(linesNaming("nomusic.mp3"), 1);
}

}  // namespace
