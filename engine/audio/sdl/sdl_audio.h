#pragma once
/// The desktop audio backend: music and effects through SDL2_mixer.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace engine {

/// Music and effects played by SDL2_mixer. Sound files are looked up by bare name through
/// Files; a missing or broken file plays nothing and logs one line naming it.
class SdlAudio : public AudioEngine {
 public:
  /// Opens the default sound device; nullptr (after one log line) when there is none.
  static std::unique_ptr<SdlAudio> create();
  ~SdlAudio() override;

  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic() override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  /// True from play until stop or the end of a non-looping piece, except while paused.
  bool isBackgroundMusicPlaying() const override;
  void setBackgroundMusicVolume(float v) override;
  float getBackgroundMusicVolume() const override;

  /// Pitch is accepted and ignored: SDL2_mixer cannot change a chunk's pitch.
  unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                      float pan = 0.0f, float gain = 1.0f) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float v) override;
  float getEffectsVolume() const override;

  /// True while the effect with this id is sounding (not paused, not finished).
  bool isEffectPlaying(unsigned id) const;
  /// Number of mixing channels allocated so far (grows as effects overlap).
  int channelCount() const { return static_cast<int>(channelIds_.size()); }

 private:
  SdlAudio() = default;
  Mix_Chunk* chunkFor(const std::string& file);
  int channelOf(unsigned id) const;
  void applyVolume(int channel);

  _Mix_Music* music_ = nullptr;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  unsigned nextId_ = 1;
  // Broken or missing files are cached as nullptr so the disk is not read again.
  std::map<std::string, Mix_Chunk*> chunks_;
  // Which effect each channel plays (0 = none yet) and its gain. Only the game thread
  // touches these; a channel that finished keeps its old id until reused, and stopping a
  // channel that no longer plays is harmless.
  std::vector<unsigned> channelIds_;
  std::vector<float> channelGain_;
};

}  // namespace engine
