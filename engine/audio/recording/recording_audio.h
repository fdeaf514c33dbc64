#pragma once
/// The recording audio backend: silent, it keeps the state a player would hear and a list
/// of every call, for tests and scripted runs.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace engine {

/// One call made to the audio engine.
struct AudioEvent {
  enum class Kind {
    MusicPlay,
    MusicStop,
    MusicPause,
    MusicResume,
    MusicVolume,
    EffectPlay,
    EffectStop,
    StopAll,
    PauseAll,
    ResumeAll,
    EffectsVolume
  };
  Kind kind = Kind::MusicPlay;
  std::string file;  ///< music or effect file (play events)
  unsigned id = 0;   ///< effect id (EffectPlay: the id returned; EffectStop: the id asked for)
  bool loop = false;
  float value = 0;  ///< volume asked for (volume events), gain (EffectPlay)
  float pitch = 1, pan = 0;
};

/// The kind's name as written in traces ("MusicPlay", "EffectStop", ...).
const char* toString(AudioEvent::Kind k);

/// Silent backend that records. Effects have no length here: a started effect stays live
/// until it is stopped by id or by stopAllEffects.
class RecordingAudio : public AudioEngine {
 public:
  struct Effect {
    std::string file;
    bool loop = false;
    bool paused = false;
    float pitch = 1, pan = 0, gain = 1;
  };

  static std::unique_ptr<RecordingAudio> create() { return std::make_unique<RecordingAudio>(); }

  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic() override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  /// True while music is started and not paused, whatever its volume.
  bool isBackgroundMusicPlaying() const override { return musicOn_ && !musicPaused_; }
  void setBackgroundMusicVolume(float v) override;
  float getBackgroundMusicVolume() const override { return musicVolume_; }

  unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                      float pan = 0.0f, float gain = 1.0f) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float v) override;
  float getEffectsVolume() const override { return effectsVolume_; }

  // --- what a listener would hear ---------------------------------------------------------
  /// The music file started last, "" once stopped.
  const std::string& musicFile() const { return musicFile_; }
  bool isMusicLooping() const { return musicLoop_; }
  bool isMusicPaused() const { return musicOn_ && musicPaused_; }
  /// True while the effect is started and neither stopped nor paused.
  bool isEffectPlaying(unsigned id) const;
  /// True while the effect is started and not stopped (paused or not).
  bool isEffectLive(unsigned id) const { return live_.count(id) != 0; }
  /// The live effects by id.
  const std::map<unsigned, Effect>& liveEffects() const { return live_; }

  // --- the calls ----------------------------------------------------------------------------
  const std::vector<AudioEvent>& events() const { return events_; }
  void clearEvents() { events_.clear(); }
  /// Files of every effect started, in order.
  std::vector<std::string> playedEffects() const;
  /// Called with each event as it is recorded.
  std::function<void(const AudioEvent&)> onEvent;

  /// Each file played is looked up and checked once, as a device would load it, so a
  /// missing or broken sound gets its one log line in a silent run too.
  bool checkFiles = true;

 private:
  void record(AudioEvent e);
  void check(const std::string& file);
  std::set<std::string> checked_;
  std::string musicFile_;
  bool musicOn_ = false, musicPaused_ = false, musicLoop_ = false;
  float musicVolume_ = 1, effectsVolume_ = 1;
  unsigned lastId_ = 0;
  std::map<unsigned, Effect> live_;
  std::vector<AudioEvent> events_;
};

}  // namespace engine
