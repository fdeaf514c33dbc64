/*
 * Keeps just the state that callers can read back, namely the music flags, the two volumes and the
 * last effect id, and ignores files and playback settings.
 */
#include "engine/audio/null_audio.h"

namespace engine {

float clampVolume(float v) {
  if (!(v > 0)) return 0;  // also NaN
  return v > 1 ? 1 : v;
}

void NullAudio::playBackgroundMusic(const std::string&, bool) {
  playing_ = true;
  paused_ = false;
}

void NullAudio::stopBackgroundMusic() { playing_ = paused_ = false; }

void NullAudio::pauseBackgroundMusic() {
  // Pausing without music leaves no pause flag behind.
  if (playing_) paused_ = true;
}

void NullAudio::resumeBackgroundMusic() { paused_ = false; }

void NullAudio::setBackgroundMusicVolume(float v) { musicVolume_ = clampVolume(v); }

// Incrementing first makes the first id 1.
unsigned NullAudio::playEffect(const std::string&, bool, float, float, float) { return ++lastId_; }

void NullAudio::setEffectsVolume(float v) { effectsVolume_ = clampVolume(v); }

}  // namespace engine
