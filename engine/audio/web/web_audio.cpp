/*
 * Plays music and effects through the page's Web Audio. The C++ side hands out ids, resolves file
 * names and remembers the music's state; the JavaScript functions keep the context, the decoded
 * buffers and the live sounds in Module.salonAudio, which web_audio_init must set up first. A play
 * call registers its sound at once, but the sound starts only when decoding finishes, so stop and
 * pause must also work on sounds that have no source yet. Music and effects share one id counter
 * and one table, and the group number keeps their volume, pause and stop apart.
 */
#include "engine/audio/web/web_audio.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "engine/audio/sound_check.h"
#include "engine/platform/files.h"

namespace engine {
namespace {

// These also index A.groups on the page, so init must create a gain for each.
constexpr int kEffects = 0, kMusic = 1;

// The page's side: one AudioContext, decoded buffers by path, and the sounds playing by id.
// A sound remembers where it was when paused, since a Web Audio source cannot pause.
// clang-format off
EM_JS(void, web_audio_init, (), {
  var A = Module.salonAudio = {sounds: {}, buffers: {}, volume: [1, 1], groups: []};
  var Ctx = window.AudioContext || window.webkitAudioContext;
  if (!Ctx) return;
  A.ctx = new Ctx();
  for (var g = 0; g < 2; ++g) {
    A.groups[g] = A.ctx.createGain();
    A.groups[g].connect(A.ctx.destination);
  }
  var wake = function() { if (A.ctx.state === 'suspended') A.ctx.resume(); };
  ['pointerdown', 'touchend', 'keydown'].forEach(function(ev) {
    // Listening in the capture phase lets the wake-up run even when an element on the page stops
    // the event from spreading.
    window.addEventListener(ev, wake, true);
  });
  A.buffer = function(path) {
    // The promise is cached, not the buffer, so two plays of one path during decoding share the
    // work. A failed decode stays cached as null.
    if (!A.buffers[path]) {
      var bytes = FS.readFile(path);
      // decodeAudioData detaches the buffer it is given, so it gets a copy holding just this
      // file's bytes.
      A.buffers[path] = A.ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset,
                                                  bytes.byteOffset + bytes.byteLength))
        .catch(function(e) {
          console.warn('spotlight-salon: sound ' + path + ' cannot be decoded: ' + e);
          return null;
        });
    }
    return A.buffers[path];
  };
  A.start = function(s) {
    // Does nothing before the buffer has arrived or while a source is already running.
    if (!s.buffer || s.source) return;
    var src = A.ctx.createBufferSource();
    src.buffer = s.buffer;
    src.loop = s.loop;
    src.playbackRate.value = s.pitch;
    var gain = A.ctx.createGain();
    gain.gain.value = s.gain;
    var out = gain;
    if (A.ctx.createStereoPanner && s.pan !== 0) {
      var pan = A.ctx.createStereoPanner();
      pan.pan.value = s.pan;
      gain.connect(pan);
      out = pan;
    }
    src.connect(gain);
    out.connect(A.groups[s.group]);
    // This event also arrives, later, for a source that was stopped. By then s.source is null or a
    // newer source, so a pause or a quick resume does not drop the sound from the table.
    src.onended = function() {
      if (s.source === src && !s.paused) delete A.sounds[s.id];
    };
    // Offsets are in buffer seconds, the clock in real ones. A loop paused at 25 s of a 10 s
    // buffer resumes at 5 s; at pitch 2 the start is set 2.5 s back, so the next pause computes
    // the right position.
    var offset = s.offset % s.buffer.duration;
    s.startedAt = A.ctx.currentTime - offset / s.pitch;
    s.source = src;
    src.start(0, offset);
  };
  A.halt = function(s) {
    if (!s.source) return;
    var src = s.source;
    s.source = null;
    try { src.stop(); } catch (e) {}
  };
});

EM_JS(void, web_audio_play, (unsigned id, const char* path, int group, int loop, float pitch,
                             float pan, float gain), {
  var A = Module.salonAudio;
  if (!A || !A.ctx) return;
  var s = {id: id, group: group, loop: !!loop, pitch: pitch > 0 ? pitch : 1, pan: pan,
           gain: gain, offset: 0, paused: false, source: null, buffer: null};
  A.sounds[id] = s;
  var file = UTF8ToString(path);
  A.buffer(file).then(function(b) {
    // The sound may have been stopped while it was decoding; its entry is then gone and it must
    // not start.
    if (A.sounds[id] !== s || !b) { delete A.sounds[id]; return; }
    s.buffer = b;
    // If it was paused meanwhile, the buffer just waits and the group's resume starts it.
    if (!s.paused) A.start(s);
  });
});

EM_JS(void, web_audio_stop, (unsigned id), {
  var A = Module.salonAudio;
  var s = A && A.sounds[id];
  if (!s) return;
  delete A.sounds[id];
  A.halt(s);
});

EM_JS(void, web_audio_group, (int group, int what), {
  // what: 0 stop, 1 pause, 2 resume
  var A = Module.salonAudio;
  if (!A || !A.ctx) return;
  Object.keys(A.sounds).forEach(function(k) {
    // Object.keys made a list of the ids beforehand, so deleting entries here does not disturb the
    // walk.
    var s = A.sounds[k];
    if (s.group !== group) return;
    if (what === 0) {
      delete A.sounds[k];
      A.halt(s);
    } else if (what === 1 && !s.paused) {
      // Set even without a source, so that a sound still decoding does not start during the pause.
      s.paused = true;
      if (s.source) {
        s.offset = (A.ctx.currentTime - s.startedAt) * s.pitch;
        A.halt(s);
      }
    } else if (what === 2 && s.paused) {
      s.paused = false;
      A.start(s);
    }
  });
});

// Counts paused and still decoding sounds too, as both have an entry; isBackgroundMusicPlaying
// checks the pause itself.
EM_JS(int, web_audio_playing, (unsigned id), {
  var A = Module.salonAudio;
  return A && A.sounds[id] ? 1 : 0;
});

EM_JS(void, web_audio_volume, (int group, float v), {
  var A = Module.salonAudio;
  if (A && A.ctx) A.groups[group].gain.value = v;
});
// clang-format on

}  // namespace

WebAudio::WebAudio() { web_audio_init(); }

// The sounds live in the page and would otherwise play on after this object is gone.
WebAudio::~WebAudio() {
  web_audio_group(kEffects, 0);
  web_audio_group(kMusic, 0);
}

// A missing file is cached as an empty path and gives false; a damaged one is logged but keeps its
// path and is still tried.
bool WebAudio::locate(const std::string& file, std::string& path) {
  // Each file is looked at once, as the desktop loads each once.
  auto it = paths_.find(file);
  if (it == paths_.end()) {
    auto full = Files::get().fullPath(file);
    if (!full) {
      logSoundProblem(file, "file not found", "playing silence");
    } else if (auto why = soundFileProblem(file)) {
      // The decoder plays what it can of a damaged file without a word: say so.
      logSoundProblem(file, *why, "playing what is there");
    }
    it = paths_.emplace(file, full.value_or("")).first;
  }
  path = it->second;
  return !path.empty();
}

void WebAudio::playBackgroundMusic(const std::string& file, bool loop) {
  // Comes before the lookup, so a missing file still ends the old piece and leaves music_ at 0.
  stopBackgroundMusic();
  std::string path;
  if (!locate(file, path)) return;
  music_ = nextId_++;
  musicPaused_ = false;
  web_audio_play(music_, path.c_str(), kMusic, loop ? 1 : 0, 1.0f, 0.0f, 1.0f);
}

void WebAudio::stopBackgroundMusic() {
  web_audio_group(kMusic, 0);
  music_ = 0;
  musicPaused_ = false;
}

void WebAudio::pauseBackgroundMusic() {
  if (!music_) return;
  musicPaused_ = true;
  web_audio_group(kMusic, 1);
}

void WebAudio::resumeBackgroundMusic() {
  if (!music_) return;
  musicPaused_ = false;
  web_audio_group(kMusic, 2);
}

bool WebAudio::isBackgroundMusicPlaying() const {
  return music_ != 0 && !musicPaused_ && web_audio_playing(music_) != 0;
}

void WebAudio::setBackgroundMusicVolume(float v) {
  // Volume 0 mutes; the piece goes on, so raising the volume again continues it.
  musicVolume_ = std::clamp(v, 0.0f, 1.0f);
  web_audio_volume(kMusic, musicVolume_);
}

float WebAudio::getBackgroundMusicVolume() const { return musicVolume_; }

unsigned WebAudio::playEffect(const std::string& file, bool loop, float pitch, float pan,
                              float gain) {
  // Every call takes a fresh id, even one that plays nothing, so ids are never reused.
  unsigned id = nextId_++;
  std::string path;
  if (!locate(file, path)) return id;
  web_audio_play(id, path.c_str(), kEffects, loop ? 1 : 0, pitch, std::clamp(pan, -1.0f, 1.0f),
                 std::max(gain, 0.0f));
  return id;
}

// Music ids come from the same counter, so the music's id is refused here.
void WebAudio::stopEffect(unsigned id) {
  if (id != 0 && id != music_) web_audio_stop(id);
}

void WebAudio::stopAllEffects() { web_audio_group(kEffects, 0); }

// Reaches only effects already begun; one played afterwards is not paused.
void WebAudio::pauseAllEffects() { web_audio_group(kEffects, 1); }

void WebAudio::resumeAllEffects() { web_audio_group(kEffects, 2); }

void WebAudio::setEffectsVolume(float v) {
  effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
  // The group gain multiplies each effect's own, so it also changes effects already sounding.
  web_audio_volume(kEffects, effectsVolume_);
}

float WebAudio::getEffectsVolume() const { return effectsVolume_; }

}  // namespace engine
