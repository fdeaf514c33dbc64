#include "engine/audio/audio.h"

#include "engine/audio/null_audio.h"

namespace engine {
namespace {
std::unique_ptr<AudioEngine>& slot() {
  // Never destroyed: sounds may still be stopped from destructors at exit.
  static auto* s = new std::unique_ptr<AudioEngine>(NullAudio::create());
  return *s;
}
}  // namespace

AudioEngine& AudioEngine::get() { return *slot(); }

void AudioEngine::install(std::unique_ptr<AudioEngine> a) {
  // Installing nothing goes back to silence rather than leaving get() without a backend.
  slot() = a ? std::move(a) : NullAudio::create();
}

}  // namespace engine
