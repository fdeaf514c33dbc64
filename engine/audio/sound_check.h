#pragma once
/// Checks of sound files. A quick look at whether an MP3 file is whole: its frames are walked, not
/// decoded, so a file cut short or damaged is told apart from one that merely decodes in part.
#include <optional>
#include <string>

namespace engine {

/// Nothing when `bytes` is a whole MPEG audio stream (after an optional ID3v2 tag, frames
/// back to back to the end, then an optional ID3v1 tag); otherwise what is wrong with it,
/// e.g. "empty", "not an MP3", "cut short (1200 of 4608 bytes)", "damaged after 900 bytes".
/// A stream whose header states its length (an encoder's Info or Xing frame) must have all
/// of it.
std::optional<std::string> mp3Problem(const std::string& bytes);

/// What is wrong with the sound file of a bare name, or nothing: "file not found", why it
/// cannot be read, or (for an MP3) what mp3Problem finds. Other kinds only need to exist.
std::optional<std::string> soundFileProblem(const std::string& name);

/// One log line per sound name that has a problem: `sound "NAME": WHY; CONSEQUENCE`.
void logSoundProblem(const std::string& name, const std::string& why,
                     const std::string& consequence);

}  // namespace engine
