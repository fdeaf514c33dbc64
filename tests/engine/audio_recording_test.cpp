// The recording and silent audio backends, and the installed engine.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/null_audio.h"
#include "engine/audio/recording/recording_audio.h"

namespace engine {
namespace {

using Kind = AudioEvent::Kind;

// Keeps only the names of the events, in call order, so a whole sequence can be compared with one
// list; files, ids and values are dropped and need their own checks.
std::vector<std::string> kinds(const RecordingAudio& a) {
  std::vector<std::string> out;
  for (auto& e : a.events()) out.push_back(toString(e.kind));
  return out;
}

TEST(AudioTest, EffectIdsStartAtOneAndAreNeverReused) {
  std::unique_ptr<AudioEngine> backends[] = {RecordingAudio::create(), NullAudio::create()};
  // Both backends run the same steps, since the id rules must hold whether or not anything is
  // recorded.
  for (auto& a : backends) {
    std::set<unsigned> ids;
    unsigned first = a->playEffect("a.mp3");
    EXPECT_EQ(first, 1u);
    ids.insert(first);
    // With its only effect stopped, the engine has nothing live when the loop starts; a counter
    // that began again at that point would hand out 1 a second time.
    a->stopEffect(first);
    a->stopAllEffects();
    for (int i = 0; i < 50; ++i) {
      unsigned id = a->playEffect("b.mp3", i % 2 == 0);
      EXPECT_NE(id, 0u);
      // The second part of insert's result is false for a value already in the set. The set holds
      // the first id too, so all 51 ids must differ.
      EXPECT_TRUE(ids.insert(id).second) << id;
      // At i = 0, 10, 20, 30 and 40 everything is stopped between two plays, so ids are also
      // tested across an emptied list.
      if (i % 10 == 0) a->stopAllEffects();
    }
  }
}

TEST(AudioTest, EffectsStayLiveUntilStoppedAndStaleIdsStopNothing) {
  RecordingAudio a;
  unsigned once = a.playEffect("tap.mp3");
  // Pitch, pan and gain get three different values, so a mix-up in their order shows in the checks
  // below.
  unsigned loop = a.playEffect("shower.mp3", true, 1.5f, -0.5f, 0.8f);
  EXPECT_TRUE(a.isEffectPlaying(once));  // no length here: live until stopped
  ASSERT_TRUE(a.isEffectPlaying(loop));
  const auto& e = a.liveEffects().at(loop);
  EXPECT_EQ(e.file, "shower.mp3");
  EXPECT_TRUE(e.loop);
  EXPECT_FLOAT_EQ(e.pitch, 1.5f);
  EXPECT_FLOAT_EQ(e.pan, -0.5f);
  EXPECT_FLOAT_EQ(e.gain, 0.8f);
  EXPECT_FALSE(a.liveEffects().at(once).loop);

  a.stopEffect(once);
  a.stopEffect(once);  // stale
  a.stopEffect(0);     // never an id
  a.stopEffect(999);   // not given yet
  EXPECT_FALSE(a.isEffectPlaying(once));
  EXPECT_TRUE(a.isEffectPlaying(loop));

  // A paused effect is still live but not playing: it keeps its id, and isEffectLive tells it
  // apart from a stopped one.
  a.pauseAllEffects();
  EXPECT_FALSE(a.isEffectPlaying(loop));
  EXPECT_TRUE(a.isEffectLive(loop));
  unsigned during = a.playEffect("new.mp3");
  EXPECT_TRUE(a.isEffectPlaying(during));  // started after the pause, so it plays
  a.resumeAllEffects();
  EXPECT_TRUE(a.isEffectPlaying(loop));

  a.stopAllEffects();
  EXPECT_TRUE(a.liveEffects().empty());
  EXPECT_FALSE(a.isEffectLive(loop));
  // The list of played effects is a history: it still holds all three names, in order of playing,
  // after the live effects are gone.
  EXPECT_EQ(a.playedEffects(), (std::vector<std::string>{"tap.mp3", "shower.mp3", "new.mp3"}));
}

TEST(AudioTest, MusicStateFollowsTheCallsAndVolumeZeroKeepsPlaying) {
  RecordingAudio a;
  // One row is one call and the whole music state expected after it. The rows share one engine, so
  // each starts from the state the row before left, and moving a row changes what the later ones
  // must expect.
  struct Step {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing; they
    // reach the engine through the argument.
    void (*call)(RecordingAudio&);
    const char* file;
    bool playing, paused;
    float volume;
  } steps[] = {
      {"nothing yet", [](RecordingAudio&) {}, "", false, false, 1},
      {"play", [](RecordingAudio& r) { r.playBackgroundMusic("superstarBG.mp3", true); },
       "superstarBG.mp3", true, false, 1},
      {"silent but playing", [](RecordingAudio& r) { r.setBackgroundMusicVolume(0); },
       "superstarBG.mp3", true, false, 0},
      {"pause", [](RecordingAudio& r) { r.pauseBackgroundMusic(); }, "superstarBG.mp3", false, true,
       0},
      {"resume", [](RecordingAudio& r) { r.resumeBackgroundMusic(); }, "superstarBG.mp3", true,
       false, 0},
      {"loud again", [](RecordingAudio& r) { r.setBackgroundMusicVolume(1); }, "superstarBG.mp3",
       true, false, 1},
      {"another tune replaces it", [](RecordingAudio& r) { r.playBackgroundMusic("b.mp3", false); },
       "b.mp3", true, false, 1},
      {"stop", [](RecordingAudio& r) { r.stopBackgroundMusic(); }, "", false, false, 1},
      {"pause with nothing playing", [](RecordingAudio& r) { r.pauseBackgroundMusic(); }, "", false,
       false, 1},
      {"volumes are kept within 0 and 1", [](RecordingAudio& r) { r.setBackgroundMusicVolume(3); },
       "", false, false, 1},
      {"below 0", [](RecordingAudio& r) { r.setBackgroundMusicVolume(-2); }, "", false, false, 0},
  };
  // Following the volume: it is set to 0, stays 0 through pause and resume, and goes back to 1.
  // Stopping clears the file name but not the volume. Then 3 is kept as 1, and -2 as 0.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.call(a);
    EXPECT_EQ(a.musicFile(), s.file);
    EXPECT_EQ(a.isBackgroundMusicPlaying(), s.playing);
    EXPECT_EQ(a.isMusicPaused(), s.paused);
    EXPECT_FLOAT_EQ(a.getBackgroundMusicVolume(), s.volume);
  }
  a.setEffectsVolume(0.25f);
  EXPECT_FLOAT_EQ(a.getEffectsVolume(), 0.25f);
  // NaN compares false with both 0 and 1, so a range check made of comparisons alone would let it
  // through. It must end up as 0, not stay NaN and not leave the earlier 0.25.
  a.setEffectsVolume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(a.getEffectsVolume(), 0);
}

TEST(AudioTest, EveryCallIsRecordedAndPassedOn) {
  RecordingAudio a;
  std::vector<AudioEvent> passed;
  // The hook copies each event, so what was passed on can be compared with the engine's own list
  // afterwards.
  a.onEvent = [&](const AudioEvent& e) { passed.push_back(e); };
  a.playBackgroundMusic("m.mp3", true);
  a.setBackgroundMusicVolume(0.5f);
  a.pauseBackgroundMusic();
  a.resumeBackgroundMusic();
  unsigned id = a.playEffect("fx.mp3", true, 1, 0, 0.7f);
  a.stopEffect(id);
  a.pauseAllEffects();
  a.resumeAllEffects();
  a.stopAllEffects();
  a.setEffectsVolume(2);
  a.stopBackgroundMusic();
  EXPECT_EQ(kinds(a),
            (std::vector<std::string>{"MusicPlay", "MusicVolume", "MusicPause", "MusicResume",
                                      "EffectPlay", "EffectStop", "PauseAll", "ResumeAll",
                                      "StopAll", "EffectsVolume", "MusicStop"}));
  // Indexes follow the calls above: 0 is the music play, 1 its volume, 4 the effect play, 5 its
  // stop and 9 the effects volume.
  const auto& ev = a.events();
  EXPECT_EQ(ev[0].file, "m.mp3");
  EXPECT_TRUE(ev[0].loop);
  EXPECT_FLOAT_EQ(ev[1].value, 0.5f);
  EXPECT_EQ(ev[4].file, "fx.mp3");
  EXPECT_EQ(ev[4].id, id);
  EXPECT_TRUE(ev[4].loop);
  // For an effect the value is the gain, 0.7, not the pitch of 1 or the pan of 0 given in the same
  // call.
  EXPECT_FLOAT_EQ(ev[4].value, 0.7f);
  EXPECT_EQ(ev[5].id, id);
  EXPECT_FLOAT_EQ(ev[9].value, 2);  // the call as made; the state keeps 1
  // Has to be fatal: the loop below indexes the passed events by positions in the recorded list.
  ASSERT_EQ(passed.size(), ev.size());
  for (std::size_t i = 0; i < ev.size(); ++i) EXPECT_EQ(passed[i].kind, ev[i].kind);
  a.clearEvents();
  EXPECT_TRUE(a.events().empty());
}

TEST(AudioTest, TheInstalledEngineIsSilentUntilAnotherIsInstalled) {
  // The engine is shared by the whole program, so the test first puts it into a known state;
  // installing null selects the silent engine, and get() still has an object to return.
  AudioEngine::install(nullptr);
  EXPECT_NE(dynamic_cast<NullAudio*>(&AudioEngine::get()), nullptr);
  auto rec = RecordingAudio::create();
  // Taken before the move, which leaves rec empty. The pointer is used only up to the next
  // install, which replaces this engine.
  RecordingAudio* r = rec.get();
  AudioEngine::install(std::move(rec));
  EXPECT_EQ(&AudioEngine::get(), r);
  AudioEngine::get().playEffect("x.mp3");
  EXPECT_EQ(r->events().size(), 1u);
  AudioEngine::install(nullptr);  // back to silence
  AudioEngine& silent = AudioEngine::get();
  EXPECT_NE(dynamic_cast<NullAudio*>(&silent), nullptr);
  // Silent does not mean stateless: the music counts as playing even at volume 0, and stops
  // counting when paused.
  silent.playBackgroundMusic("m.mp3", true);
  silent.setBackgroundMusicVolume(0);
  EXPECT_TRUE(silent.isBackgroundMusicPlaying());
  silent.pauseBackgroundMusic();
  EXPECT_FALSE(silent.isBackgroundMusicPlaying());
}

}  // namespace
}  // namespace engine
