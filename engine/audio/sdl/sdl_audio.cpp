#include "engine/audio/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "engine/audio/sound_check.h"
#include "engine/base/log.h"
#include "engine/platform/files.h"

namespace engine {
namespace {
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;

int mixLevel(float v) {
  return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

// Sound libraries print their own probing failures (several lines per missing card) straight
// to standard error; while the device is opened those are hushed, and the one line below
// says what matters.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }

 private:
  int saved_ = -1;
};

void logBadSound(const std::string& file, const std::string& why) {
  logSoundProblem(file, why, "playing silence");
}

// The decoder plays what it can of a damaged or cut-short file without a word: say so.
void checkDecoded(const std::string& file) {
  if (auto why = soundFileProblem(file)) logSoundProblem(file, *why, "playing what is there");
}
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::create() {
  bool opened = false;
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      opened = Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0;
      if (!opened) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (!opened) {
    logLine("no sound device: playing silently");
    return nullptr;
  }
  // Decoders that are missing show up as a broken file when one is loaded; say it once here
  // too, since every music file of the game is MP3.
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) logLine("sound: MP3 decoding is not available");
  // The mixer marks a paused channel with the tick count of the pause, so a pause in the
  // first millisecond after start-up (tick 0) would be lost: start past it.
  while (SDL_GetTicks() == 0) SDL_Delay(1);
  std::unique_ptr<SdlAudio> a(new SdlAudio());
  int n = Mix_AllocateChannels(kFirstChannels);
  a->channelIds_.assign(n, 0);
  a->channelGain_.assign(n, 1.0f);
  return a;
}

SdlAudio::~SdlAudio() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [name, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  if (music_) Mix_FreeMusic(music_);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// --- music ------------------------------------------------------------------------------

void SdlAudio::playBackgroundMusic(const std::string& file, bool loop) {
  stopBackgroundMusic();
  auto path = Files::get().fullPath(file);
  if (!path) {
    logBadSound(file, "file not found");
    return;
  }
  music_ = Mix_LoadMUS(path->c_str());
  if (!music_) {
    logBadSound(file, std::string("cannot decode (") + Mix_GetError() + ")");
    return;
  }
  checkDecoded(file);
  Mix_VolumeMusic(mixLevel(musicVolume_));
  // For Mix_PlayMusic, 1 means play once and -1 forever.
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0)
    logBadSound(file, std::string("cannot play (") + Mix_GetError() + ")");
}

void SdlAudio::stopBackgroundMusic() {
  Mix_HaltMusic();
  if (music_) Mix_FreeMusic(music_);
  music_ = nullptr;
}

void SdlAudio::pauseBackgroundMusic() { Mix_PauseMusic(); }

void SdlAudio::resumeBackgroundMusic() { Mix_ResumeMusic(); }

bool SdlAudio::isBackgroundMusicPlaying() const {
  return music_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudio::setBackgroundMusicVolume(float v) {
  musicVolume_ = std::clamp(v, 0.0f, 1.0f);
  // Volume 0 mutes; it never halts, so raising the volume again continues the piece.
  Mix_VolumeMusic(mixLevel(musicVolume_));
}

float SdlAudio::getBackgroundMusicVolume() const { return musicVolume_; }

// --- effects ----------------------------------------------------------------------------

Mix_Chunk* SdlAudio::chunkFor(const std::string& file) {
  auto it = chunks_.find(file);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = nullptr;
  if (auto path = Files::get().fullPath(file)) {
    chunk = Mix_LoadWAV(path->c_str());
    if (!chunk)
      logBadSound(file, std::string("cannot decode (") + Mix_GetError() + ")");
    else
      checkDecoded(file);
  } else {
    logBadSound(file, "file not found");
  }
  chunks_[file] = chunk;
  return chunk;
}

unsigned SdlAudio::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                              float gain) {
  // Every call takes a fresh id, even one that plays nothing, so ids are never reused.
  unsigned id = nextId_++;
  Mix_Chunk* chunk = chunkFor(file);
  if (!chunk) return id;
  int loops = loop ? -1 : 0;
  int channel = Mix_PlayChannel(-1, chunk, loops);
  if (channel < 0 && channelCount() < kMaxChannels) {
    // Every channel is busy: add more rather than cut a sound off.
    int n = Mix_AllocateChannels(std::min(channelCount() * 2, kMaxChannels));
    channelIds_.resize(n, 0);
    channelGain_.resize(n, 1.0f);
    channel = Mix_PlayChannel(-1, chunk, loops);
  }
  if (channel < 0 || channel >= channelCount()) return id;
  channelIds_[channel] = id;
  channelGain_[channel] = std::max(gain, 0.0f);
  applyVolume(channel);
  // Pan -1 is all left, +1 all right; the centre leaves both sides at full level, which
  // also removes any panning an earlier effect left on this channel.
  float p = std::clamp(pan, -1.0f, 1.0f);
  auto left = static_cast<Uint8>(255 * std::min(1.0f, 1.0f - p) + 0.5f);
  auto right = static_cast<Uint8>(255 * std::min(1.0f, 1.0f + p) + 0.5f);
  Mix_SetPanning(channel, left, right);
  return id;
}

int SdlAudio::channelOf(unsigned id) const {
  if (id == 0) return -1;
  for (int ch = 0; ch < channelCount(); ++ch)
    if (channelIds_[ch] == id) return ch;
  return -1;
}

void SdlAudio::applyVolume(int channel) {
  Mix_Volume(channel, mixLevel(channelGain_[channel] * effectsVolume_));
}

void SdlAudio::stopEffect(unsigned id) {
  int ch = channelOf(id);
  // A channel that has moved on to another effect carries that effect's id, so a stale id
  // finds nothing; one that finished and stays idle is halted harmlessly.
  if (ch >= 0) Mix_HaltChannel(ch);
}

bool SdlAudio::isEffectPlaying(unsigned id) const {
  int ch = channelOf(id);
  return ch >= 0 && Mix_Playing(ch) != 0 && Mix_Paused(ch) == 0;
}

void SdlAudio::stopAllEffects() { Mix_HaltChannel(-1); }

void SdlAudio::pauseAllEffects() { Mix_Pause(-1); }

void SdlAudio::resumeAllEffects() { Mix_Resume(-1); }

void SdlAudio::setEffectsVolume(float v) {
  effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
  for (int ch = 0; ch < channelCount(); ++ch) applyVolume(ch);
}

float SdlAudio::getEffectsVolume() const { return effectsVolume_; }

}  // namespace engine
