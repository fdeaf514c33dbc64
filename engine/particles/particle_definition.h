#pragma once
/// What an emitter does, as read from a particle property list (see FORMAT.md here).
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/renderer.h"

namespace engine {

/// Where emitted particles live once they leave the emitter.
enum class PositionType {
  /// They stay where they were emitted, in world space, when the emitter moves.
  Free,
  /// They move with the emitter's parent, not with the emitter.
  Relative,
  /// They move, turn and scale with the emitter itself.
  Grouped,
};

/// Every setting of an emitter. The defaults are those of a key that is absent.
struct ParticleDefinition {
  int maxParticles = 100;
  float emissionRate = 10;
  /// Seconds of emission; negative means endless.
  float duration = -1;

  float life = 1, lifeVariance = 0;
  /// Degrees, 0 along +x, 90 straight up (counter-clockwise), in the emitter's space.
  float angle = 90, angleVariance = 0;
  float speed = 100, speedVariance = 0;
  Vec2 gravity;
  float radialAcceleration = 0, radialAccelerationVariance = 0;
  float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;

  float startSize = 32, startSizeVariance = 0;
  /// Negative: each particle keeps its start size.
  float endSize = -1, endSizeVariance = 0;
  /// Degrees, positive clockwise like node rotation.
  float startSpin = 0, startSpinVariance = 0;
  float endSpin = 0, endSpinVariance = 0;

  Color4F startColor{1, 1, 1, 1};
  Color4F startColorVariance{0, 0, 0, 0};
  Color4F endColor{1, 1, 1, 0};
  Color4F endColorVariance{0, 0, 0, 0};

  Vec2 sourcePositionVariance;
  /// Picture file; empty means the built-in soft round dot.
  std::string texture;
  BlendFunc blend = BlendFunc::normal();
  PositionType positionType = PositionType::Free;
};

/// The outcome of reading a property list.
struct ParticleParseResult {
  /// False when the bytes are not a property list holding a dictionary; the definition
  /// is then all defaults and must not be used to emit.
  bool ok = false;
  ParticleDefinition definition;
  /// Why the file was refused (when not ok).
  std::string error;
  /// Keys whose value had the wrong type or could not be read; their defaults were kept.
  std::vector<std::string> badKeys;
  /// Keys this format does not know; they were ignored.
  std::vector<std::string> unknownKeys;
};

/// Reads a particle property list from its bytes. Never throws; any input is safe.
ParticleParseResult parseParticleDefinition(const std::string& bytes);

/// Name of a blend factor as written in the files ("srcAlpha", ...).
const char* blendFactorName(BlendFactor f);
/// Name of a position type as written in the files ("free", "relative", "grouped").
const char* positionTypeName(PositionType t);

}  // namespace engine
