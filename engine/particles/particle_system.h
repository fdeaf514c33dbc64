#pragma once
/// Particle emitters: nodes that emit, move and draw particles from a property-list file.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/particles/particle_definition.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

/// An emitter. It starts active as soon as it runs in a scene; it moves its particles in
/// the loop's per-frame update, so a paused loop freezes it. A file that is missing or not
/// a property list logs one line and gives an emitter that never emits.
class ParticleSystem : public Node {
 public:
  /// An emitter of the definition in `file` (a bare name found through the search folders).
  static RefPtr<ParticleSystem> create(const std::string& file);
  /// An emitter of a definition made in code ("" as its file name).
  static RefPtr<ParticleSystem> createWithDefinition(const ParticleDefinition& def);
  ParticleSystem();
  ~ParticleSystem() override;
  const char* kind() const override { return "Particles"; }
  /// `file="..." active=0|1`.
  std::string describe() const override;

  // --- emission ------------------------------------------------------------------------
  /// Emits again from now for the duration; particles alive go on.
  void start();
  /// No new particles; those alive live out their lives.
  void stopSystem();
  /// Starts over: drops every particle and emits for the duration again.
  void resetSystem();
  /// True while emitting.
  bool isActive() const { return active_; }
  /// True once emission has ended and no particle is left.
  bool isFinished() const { return !active_ && particles_.empty(); }
  /// When on, the emitter removes itself from its parent once it has finished.
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }
  /// False when the file could not be read; such an emitter never emits.
  bool isLoaded() const { return loaded_; }
  const std::string& getFile() const { return file_; }

  // --- settings that code may change (they apply to particles emitted afterwards) -------
  /// Seconds of emission from a start; negative means endless.
  void setDuration(float seconds) { def_.duration = seconds; }
  float getDuration() const { return def_.duration; }
  void setPositionType(PositionType t) { def_.positionType = t; }
  PositionType getPositionType() const { return def_.positionType; }
  /// How many particles may be alive at once; extra ones alive now are dropped.
  void setTotalParticles(int n);
  int getTotalParticles() const { return def_.maxParticles; }
  /// Particles per second.
  void setEmissionRate(float perSecond) { def_.emissionRate = std::max(0.0f, perSecond); }
  float getEmissionRate() const { return def_.emissionRate; }
  void setStartColor(Color4F c) { def_.startColor = c; }
  Color4F getStartColor() const { return def_.startColor; }
  void setStartColorVar(Color4F c) { def_.startColorVariance = c; }
  Color4F getStartColorVar() const { return def_.startColorVariance; }
  void setEndColor(Color4F c) { def_.endColor = c; }
  Color4F getEndColor() const { return def_.endColor; }
  void setEndColorVar(Color4F c) { def_.endColorVariance = c; }
  Color4F getEndColorVar() const { return def_.endColorVariance; }
  void setBlendFunc(BlendFunc b) { def_.blend = b; }
  BlendFunc getBlendFunc() const { return def_.blend; }
  /// The picture each particle shows (nullptr: the built-in soft dot).
  void setTexture(Texture* tex) { texture_ = tex; }
  Texture* getTexture() const { return texture_.get(); }
  const ParticleDefinition& getDefinition() const { return def_; }

  // --- particles -----------------------------------------------------------------------
  /// One live particle. Its position, size and spin are in the emitter's units; `frame`
  /// is where the emitter was when it was emitted (world for free, parent for relative).
  struct Particle {
    Vec2 pos, velocity;
    float radialAccel = 0, tangentialAccel = 0;
    Color4F color, colorDelta;
    float size = 0, sizeDelta = 0;
    float spin = 0, spinDelta = 0;
    float timeToLive = 0;
    PositionType type = PositionType::Free;
    Affine frame;
  };
  std::size_t getParticleCount() const { return particles_.size(); }
  const std::vector<Particle>& getParticles() const { return particles_; }
  /// Where a particle's centre is in world space now.
  Vec2 particleWorldPosition(const Particle& p) const;

  void update(float dt) override;
  void draw(Renderer& r, const Affine& world) override;
  void onEnter() override;

 private:
  void emitOne(const Affine& frame);
  /// What a particle's frame is multiplied by to draw it under `world`.
  Affine frameContext(PositionType type, const Affine& world) const;
  Affine baseTransform(const Particle& p, const Affine& world) const;

  std::string file_;
  ParticleDefinition def_;
  RefPtr<Texture> texture_;
  std::vector<Particle> particles_;
  std::vector<Renderer::BatchItem> batch_;  // kept to draw without allocating
  bool loaded_ = true;
  bool active_ = true;
  bool autoRemove_ = false;
  double elapsed_ = 0;
  double emitDebt_ = 0;
};

/// The built-in soft round dot used when a definition names no picture.
Texture* defaultParticleTexture();

}  // namespace engine
