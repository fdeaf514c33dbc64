// salon-sound: makes one MP3 from a sound recipe (assets/sounds/*.txt, see assets/README.md).
//
//   salon-sound RECIPE.txt OUT.mp3 [--wav OUT.wav]
//
// A recipe either names a voice line, spoken by espeak-ng and lifted by sox, or lists
// synthesiser events rendered here. The result is trimmed, levelled to the recipe's loudness
// with its peaks kept under -1 dBFS, and encoded by lame (which writes the gapless header,
// so loops play without a gap). Every step is deterministic: the same recipe gives the same
// bytes on every run.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Turns recipe text into a mono buffer of doubles and hands that to lame. parseRecipe makes a
// Recipe; a voice goes through espeak-ng and sox and comes back by readWav, anything else is mixed
// by synthesise, which calls renderEvent for each Event and repeat. Both paths then meet in level,
// writeWav and lame, in that order. Instruments and notes lines matter only while parsing, since
// each note becomes an ordinary Event. fail throws a Failure, which main prints with the recipe's
// path before it exits with 1. Work files sit beside the output, which is replaced only after lame
// has succeeded.
extern char** environ;
namespace fs = std::filesystem;

namespace {

// Samples per second of the buffers here. The voice path asks sox for this rate and refuses
// another, because trimming, fades and the WAV header all count in it.
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

struct Failure {
  std::string message;
};
[[noreturn]] void fail(const std::string& m) { throw Failure{m}; }

// ------------------------------------------------------------------ deterministic noise
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t next() {
    s += 0x9E3779B97F4A7C15ull;
    uint64_t z = s;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
  // is at least 0 and always below 1.
  double uniform() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  double bipolar() { return uniform() * 2 - 1; }
};

// ------------------------------------------------------------------ recipe parsing
struct Event {
  int line = 0;
  double at = 0;
  std::string osc;  // sine tri square saw noise fm crackle
  std::map<std::string, std::string> opt;
  bool has(const std::string& k) const { return opt.count(k) != 0; }
  double num(const std::string& k, double def) const {
    auto it = opt.find(k);
    if (it == opt.end()) return def;
    try {
      std::size_t used = 0;
      double v = std::stod(it->second, &used);
      // stod stops at the first character it cannot use, so 5x would pass as 5; the throw sends it
      // to the same handler as text that is no number at all.
      if (used != it->second.size()) throw 0;
      return v;
    } catch (...) {
      fail("line " + std::to_string(line) + ": " + k + "=" + it->second + " is not a number");
    }
  }
  // "a>b" glides from a to b over the event; "a" is constant.
  std::pair<double, double> range(const std::string& k, double def) const {
    auto it = opt.find(k);
    if (it == opt.end()) return {def, def};
    std::string v = it->second;
    std::size_t g = v.find('>');
    try {
      if (g == std::string::npos) {
        double x = std::stod(v);
        return {x, x};
      }
      return {std::stod(v.substr(0, g)), std::stod(v.substr(g + 1))};
    } catch (...) {
      fail("line " + std::to_string(line) + ": bad value " + k + "=" + v);
    }
  }
};

struct Recipe {
  double length = 0;
  bool loop = false;
  double loudness = -16;  // dBFS RMS of the loudest 200 ms
  double tailFade = 0.01;
  // voice line
  bool isVoice = false;
  std::map<std::string, std::string> voice;
  std::vector<Event> events;
  std::map<std::string, Event> instruments;
};

// Quotes may open inside a word and are dropped, so text="Hi there" is the one token text=Hi
// there. A # outside quotes starts a comment even in the middle of a word, which is why a sharp
// such as C#5 must stand in quotes.
std::vector<std::string> tokenize(const std::string& line, int n) {
  std::vector<std::string> out;
  std::string cur;
  bool quote = false, any = false;
  for (char c : line) {
    if (quote) {
      if (c == '"')
        quote = false;
      else
        cur += c;
    } else if (c == '"') {
      quote = true;
      any = true;
    } else if (c == '#') {
      break;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      if (any || !cur.empty()) out.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
    }
  }
  if (quote) fail("line " + std::to_string(n) + ": unclosed quote");
  if (any || !cur.empty()) out.push_back(cur);
  return out;
}

// Splits at the first =, so a value may hold more of them; of a repeated key the last value stays.
// The caller sets e.line beforehand, for the message.
void splitOptions(const std::vector<std::string>& t, std::size_t from, Event& e) {
  for (std::size_t i = from; i < t.size(); ++i) {
    std::size_t eq = t[i].find('=');
    if (eq == std::string::npos)
      fail("line " + std::to_string(e.line) + ": expected key=value, got '" + t[i] + "'");
    e.opt[t[i].substr(0, eq)] = t[i].substr(eq + 1);
  }
}

double noteFrequency(const std::string& n, int line) {
  // C4 = middle C; sharps with '#', flats with 'b'.
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (n.size() < 2 || n[0] < 'A' || n[0] > 'G')
    fail("line " + std::to_string(line) + ": bad note " + n);
  // base counts semitones up from C, because octave numbers change at C and not at A. A4 gives (4
  // + 1) * 12 + 9 = 69, which is 440 Hz; Bb4 gives 70, about 466 Hz.
  int semi = base[n[0] - 'A'];
  std::size_t p = 1;
  if (n[p] == '#')
    semi++, p++;
  else if (n[p] == 'b')
    semi--, p++;
  int oct = std::atoi(n.c_str() + p);
  int midi = (oct + 1) * 12 + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Lines are handled from top to bottom, so an inst line must come before the lines that use it.
// The stod calls made directly here throw standard exceptions, which main catches apart from
// Failure.
Recipe parseRecipe(const std::string& text) {
  Recipe r;
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    ++n;
    auto t = tokenize(line, n);
    if (t.empty()) continue;
    const std::string& k = t[0];
    auto need = [&](std::size_t c) {
      if (t.size() < c) fail("line " + std::to_string(n) + ": '" + k + "' needs more values");
    };
    if (k == "length")
      need(2), r.length = std::stod(t[1]);
    else if (k == "loop")
      r.loop = true;
    else if (k == "loudness")
      need(2), r.loudness = std::stod(t[1]);
    else if (k == "fade")
      need(2), r.tailFade = std::stod(t[1]);
    else if (k == "voice") {
      r.isVoice = true;
      Event e;
      e.line = n;
      splitOptions(t, 1, e);
      r.voice = e.opt;
    } else if (k == "at") {
      need(3);
      Event e;
      e.line = n;
      e.at = std::stod(t[1]);
      e.osc = t[2];
      splitOptions(t, 3, e);
      if (e.has("inst")) {
        auto it = r.instruments.find(e.opt["inst"]);
        if (it == r.instruments.end()) fail("line " + std::to_string(n) + ": unknown instrument");
        // Starts from the instrument and lays the line's own options over it. The oscillator is
        // the instrument's too: the word after the time must be there but gives way to it.
        Event merged = it->second;
        for (auto& [a, b] : e.opt) merged.opt[a] = b;
        merged.line = n;
        merged.at = e.at;
        e = merged;
      }
      r.events.push_back(e);
    } else if (k == "inst") {
      // inst NAME OSC options...: a named sound for "notes" lines.
      need(3);
      Event e;
      e.line = n;
      e.osc = t[2];
      splitOptions(t, 3, e);
      r.instruments[t[1]] = e;
    } else if (k == "notes") {
      // notes INST START STEP "C5 E5 . G5 - C6+E6" [key=value...]: one event per note;
      // "." rests, "-" holds the previous note one step longer, "+" stacks a chord.
      need(5);
      auto it = r.instruments.find(t[1]);
      if (it == r.instruments.end())
        fail("line " + std::to_string(n) + ": unknown instrument " + t[1]);
      double start = std::stod(t[2]), step = std::stod(t[3]);
      Event extra;
      extra.line = n;
      splitOptions(t, 5, extra);
      double transpose = extra.num("transpose", 0);
      extra.opt.erase("transpose");
      std::istringstream ns(t[4]);
      std::vector<std::string> cells;
      for (std::string c; ns >> c;) cells.push_back(c);
      for (std::size_t i = 0; i < cells.size(); ++i) {
        // A hold is counted in the length of the note before it. Rests and holds still take up an
        // index, so the notes after them start on time.
        if (cells[i] == "." || cells[i] == "-") continue;
        // With a step of 0.25, "C5 - - E5" starts E5 at 3 * 0.25 = 0.75 s and, at the default
        // gate, lets C5 sound for 0.25 * 3 * 0.9 = 0.675 s.
        std::size_t len = 1;
        while (i + len < cells.size() && cells[i + len] == "-") ++len;
        std::istringstream cs(cells[i]);
        for (std::string note; std::getline(cs, note, '+');) {
          Event e = it->second;
          e.line = n;
          e.at = start + step * i;
          double f = noteFrequency(note, n) * std::pow(2.0, transpose / 12.0);
          e.opt["f"] = std::to_string(f);
          double gate = e.num("gate", 0.9);
          e.opt["dur"] = std::to_string(step * len * gate);
          // Comes last, so an option on the notes line overrides the instrument's and also the f
          // and dur worked out above.
          for (auto& [a, b] : extra.opt) e.opt[a] = b;
          r.events.push_back(e);
        }
      }
    } else {
      fail("line " + std::to_string(n) + ": unknown word '" + k + "'");
    }
  }
  if (!r.isVoice && r.length <= 0) fail("a synthesised sound needs 'length'");
  return r;
}

// ------------------------------------------------------------------ synthesis
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  // Only the coefficients change here; the past samples in x1 to y2 stay, so a filter can be
  // retuned while it runs. q must not be 0, as it divides.
  void set(const std::string& type, double f, double q) {
    // Keeps the frequency under half the sample rate, beyond which the formulas no longer hold:
    // the upper limit is 44100 * 0.45 = 19845 Hz.
    f = std::clamp(f, 10.0, kRate * 0.45);
    double w = 2 * kPi * f / kRate, c = std::cos(w), s = std::sin(w), al = s / (2 * q);
    double a0;
    if (type == "lp") {
      b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
    } else if (type == "hp") {
      b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
    } else {  // band pass, 0 dB peak
      b0 = al, b1 = 0, b2 = -al;
    }
    a0 = 1 + al;
    a1 = -2 * c / a0;
    a2 = (1 - al) / a0;
    b0 /= a0, b1 /= a0, b2 /= a0;
  }
  double run(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    return y;
  }
};

// Snaps a frequency to a whole number of cycles over the loop, so a looping tone wraps
// without a step.
double snap(double f, double loopLen) {
  if (loopLen <= 0) return f;
  // At least one cycle is kept. Over a 2 s loop, 441.3 Hz makes 882.6 cycles, which rounds to 883
  // and comes back as 441.5 Hz.
  double cycles = std::max(1.0, std::round(f * loopLen));
  return cycles / loopLen;
}

// ph counts cycles, not radians, and only its fraction matters. The results lie between -1 and 1;
// duty is the part of a cycle that a square spends high.
double shape(const std::string& osc, double ph, double duty) {
  double x = ph - std::floor(ph);
  if (osc == "sine") return std::sin(2 * kPi * x);
  if (osc == "tri") return x < 0.5 ? 4 * x - 1 : 3 - 4 * x;
  if (osc == "square") return x < duty ? 1 : -1;
  if (osc == "saw") return 2 * x - 1;
  fail("unknown oscillator '" + osc + "'");
}

// Renders one event into a buffer of its own. `whole` events of a loop cover the loop
// exactly and wrap: their frequencies snap to it and their filters run circularly.
std::vector<double> renderEvent(const Event& e, const Recipe& r, bool whole) {
  double loopLen = r.loop ? r.length : 0;
  double dur = whole ? r.length : e.num("dur", 0.1);
  std::size_t n = static_cast<std::size_t>(std::llround(dur * kRate));
  std::vector<double> src(n, 0.0);
  auto [f0, f1] = e.range("f", 440);
  double vibRate = e.num("vib", 0), vibDepth = e.num("vibdepth", 0.3);
  double tremRate = e.num("trem", 0), tremDepth = e.num("tremdepth", 0.5);
  if (r.loop) {
    // A whole event holds one pitch: a glide would end on another frequency than it starts with
    // and jump at the seam.
    if (whole) f0 = snap(f0, loopLen), f1 = f0;
    vibRate = vibRate > 0 ? snap(vibRate, loopLen) : 0;
    tremRate = tremRate > 0 ? snap(tremRate, loopLen) : 0;
  }
  int voices = static_cast<int>(e.num("voices", 1));
  double spread = e.num("spread", 8);  // cents between voices
  // Without a seed option the line number serves, so moving a line within the recipe changes its
  // noise.
  Rng rng(static_cast<uint64_t>(e.num("seed", e.line)));
  const std::string& osc = e.osc;
  if (osc == "noise" || osc == "crackle") {
    double density = e.num("rate", 40);  // crackle impulses per second
    for (std::size_t i = 0; i < n; ++i) {
      if (osc == "noise")
        src[i] = rng.bipolar();
      else
        src[i] = rng.uniform() < density / kRate ? rng.bipolar() * 4 : 0;
    }
  } else {
    double ratio = e.num("ratio", 2);
    auto [i0, i1] = e.range("index", 0);
    double duty = e.num("duty", 0.5);
    std::string wave = osc == "fm" ? "sine" : osc;
    for (int v = 0; v < voices; ++v) {
      // The voices lie evenly around the pitch: three with a spread of 8 are at -8, 0 and +8
      // cents.
      double det = voices > 1 ? std::pow(2.0, spread * (v - (voices - 1) / 2.0) / 1200.0) : 1;
      double ph = rng.uniform() * (voices > 1 ? 1 : 0), mph = 0;
      for (std::size_t i = 0; i < n; ++i) {
        double u = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
        // Glides by equal ratios, as pitch is heard: halfway from 200 to 800 Hz is 400, not 500.
        // f0 must not be 0.
        double f = f0 * std::pow(f1 / f0, u) * det;
        double t = static_cast<double>(i) / kRate;
        if (vibRate > 0) f *= std::pow(2.0, vibDepth * std::sin(2 * kPi * vibRate * t) / 12.0);
        // Detuning has moved the voices off the snapped pitch, so each is snapped again to meet
        // the seam.
        if (r.loop && whole && voices > 1) f = snap(f, loopLen);
        double s;
        if (osc == "fm") {
          double idx = i0 + (i1 - i0) * u;
          s = std::sin(2 * kPi * ph + idx * std::sin(2 * kPi * mph));
          mph += f * ratio / kRate;
        } else {
          s = shape(wave, ph, duty);
        }
        src[i] += s / voices;
        // Adding up the phase, instead of computing it from the time, keeps the wave unbroken
        // while f changes.
        ph += f / kRate;
      }
    }
  }
  // Filters: lp, hp, bp (with q), each optionally gliding "a>b"; "poles=4" doubles them.
  int passes = (whole && r.loop) ? 2 : 1;
  int stages = e.num("poles", 2) >= 4 ? 2 : 1;
  for (const char* type : {"hp", "lp", "bp"}) {
    if (!e.has(type)) continue;
    auto [c0, c1] = e.range(type, 1000);
    double q =
        e.num(std::string(type) == "bp" ? "q" : "res", std::string(type) == "bp" ? 2 : 0.707);
    for (int st = 0; st < stages; ++st) {
      Biquad bq;
      std::vector<double> out(n);
      // For a whole loop the first pass only fills the filter's memory. The second overwrites out,
      // starting from the state at the loop's end, so no start-up transient is heard at the seam.
      for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
          double u = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
          // Retuning every 32 samples, which is under 1 ms, spares most of the sine and power
          // calls.
          if (i % 32 == 0) bq.set(type, c0 * std::pow(c1 / c0, u), q);
          out[i] = bq.run(src[i]);
        }
      }
      src = out;
    }
  }
  // Envelope: attack a, exponential decay, release r at the end; tremolo; gain.
  double a = whole ? 0 : e.num("a", 0.005), rel = whole ? 0 : e.num("r", 0.02);
  double decay = e.num("decay", 0);
  double gain = e.num("gain", 1) * std::pow(10.0, e.num("db", 0) / 20.0);
  for (std::size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    double env = 1;
    // A whole event has a and rel at 0, since both ramps would dip to silence at the seam.
    if (a > 0 && t < a) env = t / a;
    if (rel > 0 && t > dur - rel) env *= std::max(0.0, (dur - t) / rel);
    // decay is the time in seconds in which the level falls to 1/e, about 37 percent, counted from
    // the end of the attack.
    if (decay > 0 && t > a) env *= std::exp(-(t - a) / decay);
    if (tremRate > 0) env *= 1 - tremDepth * 0.5 * (1 - std::cos(2 * kPi * tremRate * t));
    src[i] *= env * gain;
  }
  return src;
}

std::vector<double> synthesise(const Recipe& r) {
  std::size_t total = static_cast<std::size_t>(std::llround(r.length * kRate));
  std::vector<double> mix(total, 0.0);
  for (const Event& e : r.events) {
    int reps = static_cast<int>(e.num("rep", 1));
    double every = e.num("every", 0.1);
    // The word loop is a duration only in a looping recipe; elsewhere renderEvent reads it as a
    // number and fails.
    bool whole = r.loop && e.opt.count("dur") && e.opt.at("dur") == "loop";
    for (int k = 0; k < reps; ++k) {
      Event ev = e;
      if (reps > 1) {
        // Repeats: "fstep" raises each one by that many semitones, "jitter" varies their
        // loudness and "fjitter" their pitch (semitones), all from a fixed seed.
        Rng jr(static_cast<uint64_t>(e.line * 7919 + k));
        // k starts at 0, so the first repeat is not raised by fstep; with fstep=2 and no fjitter,
        // k = 3 is 6 semitones up and 440 Hz becomes about 622. The pitch draw comes before the
        // loudness draw, and swapping them would change the sound.
        double semis = k * e.num("fstep", 0) + e.num("fjitter", 0) * jr.bipolar();
        if (semis != 0) {
          auto [f0, f1] = e.range("f", 440);
          double m = std::pow(2.0, semis / 12.0);
          ev.opt["f"] = std::to_string(f0 * m) + ">" + std::to_string(f1 * m);
        }
        ev.opt["gain"] = std::to_string(e.num("gain", 1) * (1 - e.num("jitter", 0) * jr.uniform()));
        ev.opt["seed"] = std::to_string(e.line * 131 + k);
      }
      auto buf = renderEvent(ev, r, whole);
      long start = std::lround((e.at + k * every) * kRate);
      for (std::size_t i = 0; i < buf.size(); ++i) {
        long p = start + static_cast<long>(i);
        // In a loop, a tail past the end lands on the beginning. The second modulo handles a
        // negative start: with 44100 samples, -10 becomes 44090. Without a loop, samples outside
        // the buffer are dropped.
        if (r.loop)
          p = ((p % static_cast<long>(total)) + total) % total;
        else if (p < 0 || p >= static_cast<long>(total))
          continue;
        mix[p] += buf[i];
      }
    }
  }
  return mix;
}

// ------------------------------------------------------------------ files and programs
void run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers refer to the strings in args, which outlive the call. No shell is involved, so
  // spoken text with spaces or quotes arrives as one argument.
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    fail("cannot start " + args[0] + " (see scripts/install-deps.sh)");
  int st = 0;
  waitpid(pid, &st, 0);
  if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) fail(args[0] + " failed");
}

void writeWav(const std::string& path, const std::vector<double>& s) {
  std::string d;
  auto u32 = [&](uint32_t v) { d.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { d.append(reinterpret_cast<const char*>(&v), 2); };
  uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
  d += "RIFF";
  // 36 is what lies between this size field and the samples: 4 for WAVE, 24 for the format chunk,
  // 8 for the data chunk's header. One second is 88200 bytes of samples, so 88236 here.
  u32(36 + bytes);
  d += "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(kRate), u32(kRate * 2), u16(2), u16(16);
  d += "data";
  u32(bytes);
  for (double x : s) {
    long v = std::lround(std::clamp(x, -1.0, 1.0) * 32767.0);
    u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  std::ofstream f(path, std::ios::binary);
  f.write(d.data(), static_cast<std::streamsize>(d.size()));
  if (!f) fail("cannot write " + path);
}

// Reads a 16-bit PCM WAV (mono, or the first channel); returns its rate in `rate`.
std::vector<double> readWav(const std::string& path, int& rate) {
  std::ifstream f(path, std::ios::binary);
  std::string d((std::istreambuf_iterator<char>(f)), {});
  if (d.size() < 12 || d.compare(0, 4, "RIFF") || d.compare(8, 4, "WAVE"))
    fail(path + ": not a WAV");
  std::size_t p = 12;
  int channels = 1, bits = 16;
  rate = kRate;
  std::vector<double> out;
  while (p + 8 <= d.size()) {
    std::string id = d.substr(p, 4);
    uint32_t len;
    std::memcpy(&len, &d[p + 4], 4);
    p += 8;
    // Has to come before the data chunk, as the channels and bits found here decide how the
    // samples are read.
    if (id == "fmt " && p + 16 <= d.size()) {
      uint16_t ch, bt;
      uint32_t rt;
      std::memcpy(&ch, &d[p + 2], 2);
      std::memcpy(&rt, &d[p + 4], 4);
      std::memcpy(&bt, &d[p + 14], 2);
      channels = ch, rate = static_cast<int>(rt), bits = bt;
    } else if (id == "data") {
      if (bits != 16) fail(path + ": not 16-bit");
      std::size_t end = std::min<std::size_t>(d.size(), p + len);
      for (std::size_t q = p; q + 2 * channels <= end; q += 2 * channels) {
        int16_t v;
        std::memcpy(&v, &d[q], 2);
        out.push_back(v / 32768.0);
      }
    }
    // Chunks start at even offsets, so an odd length is followed by a padding byte that it does
    // not count.
    p += len + (len & 1);
  }
  return out;
}

// ------------------------------------------------------------------ levelling
double loudestWindowRms(const std::vector<double>& s, bool loop) {
  // 200 ms is 8820 samples; a shorter sound is one window.
  std::size_t w = std::min<std::size_t>(s.size(), kRate / 5);
  if (w == 0) return 0;
  if (loop) {
    double sum = 0;
    for (double x : s) sum += x * x;
    return std::sqrt(sum / s.size());
  }
  double sum = 0, best = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // The sum slides along the sound, taking in the new sample and giving up the one that leaves
    // the window, so the cost does not grow with the window. Only full windows count.
    sum += s[i] * s[i];
    if (i >= w) sum -= s[i - w] * s[i - w];
    if (i + 1 >= w) best = std::max(best, sum);
  }
  return std::sqrt(std::max(best, 0.0) / w);
}

void level(std::vector<double>& s, const Recipe& r) {
  double rms = loudestWindowRms(s, r.loop);
  if (rms <= 1e-9) fail("the sound is silent");
  // A target of -16 dB is 0.158 of full scale, so a measured 0.05 is multiplied by about 3.17.
  // Peaks bent below bring the result slightly under the target.
  double g = std::pow(10.0, r.loudness / 20.0) / rms;
  // -3 dBFS before encoding leaves room for the overshoot of MP3 coding, so the decoded
  // sound stays under -1 dBFS.
  const double ceiling = std::pow(10.0, -3.0 / 20.0);
  const double knee = 0.5;
  for (double& x : s) {
    double y = x * g, m = std::fabs(y);
    if (m > knee) {
      // Soft knee: peaks above 0.5 bend smoothly towards the ceiling and never cross it.
      double over = (m - knee) / (ceiling - knee);
      // A peak of 1.0 gives over = 0.5 / 0.208 = 2.4 and a tanh of 0.984, so it ends at about
      // 0.705, below the ceiling of 0.708.
      m = knee + (ceiling - knee) * std::tanh(over);
      y = y < 0 ? -m : m;
    }
    x = y;
  }
}

void trimVoice(std::vector<double>& s) {
  const double thr = std::pow(10.0, -40.0 / 20.0);
  std::size_t b = 0, e = s.size();
  while (b < e && std::fabs(s[b]) < thr) ++b;
  while (e > b && std::fabs(s[e - 1]) < thr) --e;
  std::size_t pad = kRate / 50;  // 20 ms
  // The margin keeps quiet onsets that lie under the threshold from being cut off.
  b = b > pad ? b - pad : 0;
  e = std::min(s.size(), e + pad);
  s = std::vector<double>(s.begin() + b, s.begin() + e);
}

void fadeEdges(std::vector<double>& s, double in, double out) {
  std::size_t ni = std::min(s.size(), static_cast<std::size_t>(in * kRate));
  std::size_t no = std::min(s.size(), static_cast<std::size_t>(out * kRate));
  // The first sample becomes exactly 0, and the loop below does the same to the last. A fade of 0
  // s leaves the count at 0 and its loop does not run, so nothing is divided by it.
  for (std::size_t i = 0; i < ni; ++i) s[i] *= static_cast<double>(i) / ni;
  for (std::size_t i = 0; i < no; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / no;
}

std::string get(const std::map<std::string, std::string>& m, const std::string& k,
                const std::string& def) {
  auto it = m.find(k);
  return it == m.end() ? def : it->second;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: salon-sound RECIPE.txt OUT.mp3 [--wav OUT.wav]\n";
    return 2;
  }
  std::string recipePath = argv[1], out = argv[2], keepWav;
  for (int i = 3; i + 1 < argc; i += 2)
    if (std::string(argv[i]) == "--wav") keepWav = argv[i + 1];
  // The work files share the output's folder, so the rename at the end stays on one file system.
  std::string tmp = out + ".work";
  try {
    std::ifstream f(recipePath);
    if (!f) fail("cannot read the recipe");
    std::string text((std::istreambuf_iterator<char>(f)), {});
    Recipe r = parseRecipe(text);
    std::vector<double> s;
    if (r.isVoice) {
      // espeak-ng speaks, sox lifts the pitch (-R: reproducible, -D: no dither) and
      // resamples; the rest happens here.
      std::string said = get(r.voice, "text", "");
      if (said.empty()) fail("a voice line needs text=\"...\"");
      run({"espeak-ng", "-v", get(r.voice, "voice", "en-us+f5"), "-p", get(r.voice, "pitch", "80"),
           "-s", get(r.voice, "speed", "150"), "-a", "150", "-w", tmp + "1.wav", said});
      // The gain of -8 dB leaves room for the treble boost, and level restores the loudness
      // afterwards. lift is in cents, so 300 is three semitones.
      run({"sox", "-R", "-D", "-q", tmp + "1.wav", "-b", "16", "-c", "1", tmp + "2.wav", "gain",
           "-8", "pitch", get(r.voice, "lift", "300"), "treble", get(r.voice, "treble", "4"),
           "rate", "-v", std::to_string(kRate)});
      int rate = 0;
      s = readWav(tmp + "2.wav", rate);
      if (rate != kRate) fail("sox gave the wrong rate");
      trimVoice(s);
      fadeEdges(s, 0.005, 0.02);
      // A voice whose loudness stands at the default is levelled to -15 instead.
      if (r.loudness == -16) r.loudness = -15;
    } else {
      s = synthesise(r);
      // Fading a loop would leave a dip at its seam.
      if (!r.loop) fadeEdges(s, 0.0, r.tailFade);
    }
    // Comes after trimming and fading, so that the loudness is measured on what will be heard.
    level(s, r);
    writeWav(tmp + ".wav", s);
    // -m m: mono; --noreplaygain keeps the header free of analysis values; lame writes
    // no ID3 tag unless asked and always writes the gapless (LAME/Xing) header.
    run({"lame", "--quiet", "--noreplaygain", "-m", "m", "-q", "2", "-b",
         r.length > 8 ? "128" : "96", tmp + ".wav", tmp + ".mp3"});
    // Reached only when lame exited with 0, so a failed encoding leaves an earlier output as it
    // was.
    fs::rename(tmp + ".mp3", out);
    if (!keepWav.empty()) fs::rename(tmp + ".wav", keepWav);
    for (const char* suffix : {"1.wav", "2.wav", ".wav"}) fs::remove(tmp + suffix);
  } catch (Failure& e) {
    std::cerr << "salon-sound: " << recipePath << ": " << e.message << "\n";
    for (const char* suffix : {"1.wav", "2.wav", ".wav", ".mp3"}) fs::remove(tmp + suffix);
    return 1;
  } catch (std::exception& e) {
    std::cerr << "salon-sound: " << recipePath << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
