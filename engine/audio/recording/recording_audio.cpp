/*
 * Stands in for a player by tracking what would be heard and logging the calls made to it. Each
 * playback call updates its state first (music flags, volumes or the map of live effects) and then
 * passes an event to record(), which stores it and informs onEvent, so the callback sees the state
 * after the call. Starting music or an effect also runs the file check beforehand.
 */
#include "engine/audio/recording/recording_audio.h"

#include "engine/audio/null_audio.h"
#include "engine/audio/sound_check.h"

namespace engine {

const char* toString(AudioEvent::Kind k) {
  switch (k) {
    case AudioEvent::Kind::MusicPlay:
      return "MusicPlay";
    case AudioEvent::Kind::MusicStop:
      return "MusicStop";
    case AudioEvent::Kind::MusicPause:
      return "MusicPause";
    case AudioEvent::Kind::MusicResume:
      return "MusicResume";
    case AudioEvent::Kind::MusicVolume:
      return "MusicVolume";
    case AudioEvent::Kind::EffectPlay:
      return "EffectPlay";
    case AudioEvent::Kind::EffectStop:
      return "EffectStop";
    case AudioEvent::Kind::StopAll:
      return "StopAll";
    case AudioEvent::Kind::PauseAll:
      return "PauseAll";
    case AudioEvent::Kind::ResumeAll:
      return "ResumeAll";
    case AudioEvent::Kind::EffectsVolume:
      return "EffectsVolume";
  }
  // Reached only by a value that matches no enumerator.
  return "?";
}

namespace {
AudioEvent event(AudioEvent::Kind k, const std::string& file = {}, unsigned id = 0,
                 bool loop = false, float value = 0) {
  AudioEvent e;
  e.kind = k;
  e.file = file;
  e.id = id;
  e.loop = loop;
  e.value = value;
  return e;
}
}  // namespace

void RecordingAudio::record(AudioEvent e) {
  events_.push_back(std::move(e));
  // A copy: the callback may call back into the engine and grow the list.
  if (onEvent) {
    AudioEvent copy = events_.back();
    onEvent(copy);
  }
}

void RecordingAudio::check(const std::string& file) {
  // insert() reports false for a name already seen, which limits the check to once per file. While
  // checkFiles is off, names are not marked, so they can still be checked after it is turned on.
  if (!checkFiles || !checked_.insert(file).second) return;
  if (auto why = soundFileProblem(file)) logSoundProblem(file, *why, "it would not play");
}

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
  check(file);
  musicFile_ = file;
  musicOn_ = true;
  musicPaused_ = false;
  musicLoop_ = loop;
  record(event(AudioEvent::Kind::MusicPlay, file, 0, loop));
}

void RecordingAudio::stopBackgroundMusic() {
  musicFile_.clear();
  musicOn_ = musicPaused_ = musicLoop_ = false;
  record(event(AudioEvent::Kind::MusicStop));
}

void RecordingAudio::pauseBackgroundMusic() {
  // A pause without music changes no state, yet the call is still recorded below.
  if (musicOn_) musicPaused_ = true;
  record(event(AudioEvent::Kind::MusicPause));
}

void RecordingAudio::resumeBackgroundMusic() {
  musicPaused_ = false;
  record(event(AudioEvent::Kind::MusicResume));
}

void RecordingAudio::setBackgroundMusicVolume(float v) {
  musicVolume_ = clampVolume(v);
  // The event carries the volume asked for, the getter the clamped one: 1.5 is recorded as 1.5 and
  // reads back as 1.
  record(event(AudioEvent::Kind::MusicVolume, {}, 0, false, v));
}

unsigned RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                    float gain) {
  check(file);
  unsigned id = ++lastId_;
  // The effect is live before its event is recorded, so onEvent can already query or stop it by
  // id, even though the caller has not received the id yet.
  live_[id] = {file, loop, false, pitch, pan, gain};
  AudioEvent e = event(AudioEvent::Kind::EffectPlay, file, id, loop, gain);
  e.pitch = pitch;
  e.pan = pan;
  record(std::move(e));
  return id;
}

void RecordingAudio::stopEffect(unsigned id) {
  live_.erase(id);  // ids are never reused, so a stale one finds nothing
  record(event(AudioEvent::Kind::EffectStop, {}, id));
}

void RecordingAudio::stopAllEffects() {
  live_.clear();
  record(event(AudioEvent::Kind::StopAll));
}

void RecordingAudio::pauseAllEffects() {
  // Only effects live at this moment are paused; one started afterwards plays at once.
  for (auto& [id, e] : live_) e.paused = true;
  record(event(AudioEvent::Kind::PauseAll));
}

void RecordingAudio::resumeAllEffects() {
  for (auto& [id, e] : live_) e.paused = false;
  record(event(AudioEvent::Kind::ResumeAll));
}

void RecordingAudio::setEffectsVolume(float v) {
  effectsVolume_ = clampVolume(v);
  record(event(AudioEvent::Kind::EffectsVolume, {}, 0, false, v));
}

bool RecordingAudio::isEffectPlaying(unsigned id) const {
  auto it = live_.find(id);
  // An unknown or stopped id is not in the map and counts as not playing.
  return it != live_.end() && !it->second.paused;
}

std::vector<std::string> RecordingAudio::playedEffects() const {
  std::vector<std::string> out;
  // This reads the event list rather than the live effects, so stopped effects are included,
  // repeats appear each time, and clearEvents() empties the result.
  for (auto& e : events_)
    if (e.kind == AudioEvent::Kind::EffectPlay) out.push_back(e.file);
  return out;
}

}  // namespace engine
