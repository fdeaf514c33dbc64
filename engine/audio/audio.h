#pragma once
/// The audio engine: background music and sound effects.
#include <memory>
#include <string>

namespace engine {

/// Music and effects. Effect ids are never reused in a run, so a stale id stops nothing.
/// Music at volume 0 keeps playing.
class AudioEngine {
 public:
  virtual ~AudioEngine() = default;
  /// The installed backend (a silent one until another is installed).
  static AudioEngine& get();
  static void install(std::unique_ptr<AudioEngine> a);

  virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
  virtual void stopBackgroundMusic() = 0;
  virtual void pauseBackgroundMusic() = 0;
  virtual void resumeBackgroundMusic() = 0;
  virtual bool isBackgroundMusicPlaying() const = 0;
  virtual void setBackgroundMusicVolume(float v) = 0;
  virtual float getBackgroundMusicVolume() const = 0;

  /// Plays an effect and returns its id (never 0, never reused).
  virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                              float pan = 0.0f, float gain = 1.0f) = 0;
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void setEffectsVolume(float v) = 0;
  virtual float getEffectsVolume() const = 0;
};

}  // namespace engine
