#pragma once
/// The browser's audio backend: the same MP3 files, decoded by the page's Web Audio, music
/// and effects each through a gain of their own. The page's audio starts silent until the
/// player's first click or key (the browsers' rule); what plays before that is not heard.
#include <map>
#include <string>

#include "engine/audio/audio.h"

namespace engine {

class WebAudio : public AudioEngine {
 public:
  WebAudio();
  ~WebAudio() override;

  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic() override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  bool isBackgroundMusicPlaying() const override;
  void setBackgroundMusicVolume(float v) override;
  float getBackgroundMusicVolume() const override;

  unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                      float gain) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float v) override;
  float getEffectsVolume() const override;

 private:
  /// The file's path, or nothing (after one log line) when it cannot be played.
  bool locate(const std::string& file, std::string& path);

  std::map<std::string, std::string> paths_;  // "" when missing
  unsigned nextId_ = 1;
  unsigned music_ = 0;  // the id of the music playing, 0 for none
  bool musicPaused_ = false;
  float musicVolume_ = 1.0f, effectsVolume_ = 1.0f;
};

}  // namespace engine
