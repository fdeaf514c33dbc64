#pragma once
/// The silent audio backend: every call is accepted, nothing is heard.
#include <memory>

#include "engine/audio/audio.h"

namespace engine {

/// Plays nothing but answers like a real backend: effect ids count up from 1 and are never
/// reused, music state and volumes read back what was set.
class NullAudio : public AudioEngine {
 public:
  static std::unique_ptr<NullAudio> create() { return std::make_unique<NullAudio>(); }

  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic() override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  bool isBackgroundMusicPlaying() const override { return playing_ && !paused_; }
  void setBackgroundMusicVolume(float v) override;
  float getBackgroundMusicVolume() const override { return musicVolume_; }

  unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                      float pan = 0.0f, float gain = 1.0f) override;
  void stopEffect(unsigned) override {}
  void stopAllEffects() override {}
  void pauseAllEffects() override {}
  void resumeAllEffects() override {}
  void setEffectsVolume(float v) override;
  float getEffectsVolume() const override { return effectsVolume_; }

 private:
  bool playing_ = false, paused_ = false;
  float musicVolume_ = 1, effectsVolume_ = 1;
  unsigned lastId_ = 0;
};

/// Clamps a volume to 0..1; anything that is not a number reads as 0.
float clampVolume(float v);

}  // namespace engine
