/*
 * Emits particles as a definition describes, moves them with time and draws them as one batch.
 * create reads the definition from a file and createWithDefinition takes one made in code; onEnter
 * schedules update, which ages and moves the living particles before it emits new ones. A particle
 * keeps its position relative to the emitter as it stood at emission, together with that moment's
 * transform. frameContext supplies the remaining step to the place of drawing, so moving the
 * emitter later affects particles according to their position type.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/random.h"
#include "engine/platform/files.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

constexpr int kMaxParticlesLimit = 10000;
constexpr int kDotSize = 32;

float clamp01(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

Color4F clampColor(Color4F c) { return {clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a)}; }

// The draws are separate statements because the arguments of a function call may be evaluated in
// any order. The sum is clamped, so a base of 1 can only vary downwards.
Color4F varied(Color4F base, Color4F var, Random& rnd) {
  // One draw per channel, always in the order red, green, blue, alpha.
  float r = base.r + var.r * rnd.nextSigned();
  float g = base.g + var.g * rnd.nextSigned();
  float b = base.b + var.b * rnd.nextSigned();
  float a = base.a + var.a * rnd.nextSigned();
  return clampColor({r, g, b, a});
}

Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

// Clockwise on screen for positive degrees, as node rotation.
Affine rotation(float deg) {
  float r = degToRad(deg);
  float c = std::cos(r), s = std::sin(r);
  return {c, -s, s, c, 0, 0};
}

// A zero determinant means the transform squeezes area to nothing, as a scale of 0 on one axis
// does, and has no inverse.
bool invertible(const Affine& m) { return m.a * m.d - m.b * m.c != 0; }

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

Texture* defaultParticleTexture() {
  // Built once and kept for the whole run.
  static Texture* dot = [] {
    // Filled with 255 so that the dot is white throughout; the loop below writes just the alpha
    // byte.
    std::vector<uint8_t> rgba(kDotSize * kDotSize * 4, 255);
    // The centre is 15.5, between the two middle pixels, which keeps the dot symmetric.
    float c = (kDotSize - 1) * 0.5f;
    for (int y = 0; y < kDotSize; ++y)
      for (int x = 0; x < kDotSize; ++x) {
        float d = std::hypot(x - c, y - c) / (kDotSize * 0.5f);
        // Falls smoothly from the centre to the rim: pixel (15, 15) has d of about 0.044 and gets
        // alpha 254, while the corner (0, 0) has d of about 1.37 and gets 0.
        float a = d < 1 ? (1 - d * d) * (1 - d * d) : 0;
        rgba[(y * kDotSize + x) * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255));
      }
    RefPtr<Texture> t = Texture::createFromStraightRGBA(kDotSize, kDotSize, rgba.data());
    t->setName("<particle dot>");
    // This extra reference outlasts the local RefPtr, so the bare pointer kept in the static stays
    // valid.
    t->retain();
    return t.get();
  }();
  return dot;
}

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

RefPtr<ParticleSystem> ParticleSystem::createWithDefinition(const ParticleDefinition& def) {
  RefPtr<ParticleSystem> ps(new ParticleSystem());
  ps->def_ = def;
  // A definition built in code has not passed the parser's clamp. A negative count would become a
  // huge size in update's comparison.
  ps->def_.maxParticles = std::clamp(def.maxParticles, 0, kMaxParticlesLimit);
  if (!def.texture.empty()) ps->texture_ = TextureCache::get().addImage(def.texture);
  return ps;
}

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& file) {
  auto bytes = Files::get().readAsset(file);
  std::string problem;
  ParticleParseResult parsed;
  if (!bytes) {
    problem = "cannot be read";
  } else {
    parsed = parseParticleDefinition(*bytes);
    if (!parsed.ok) problem = "is not a particle property list: " + parsed.error;
  }
  if (!problem.empty()) {
    logOnce("particles:" + file,
            "particles: \"" + file + "\" " + problem + "; the emitter stays empty");
    RefPtr<ParticleSystem> ps(new ParticleSystem());
    ps->file_ = file;
    // Makes start() do nothing, so a later start or reset cannot set the emitter going with the
    // default definition.
    ps->loaded_ = false;
    ps->active_ = false;
    return ps;
  }
  if (!parsed.badKeys.empty() || !parsed.unknownKeys.empty()) {
    std::string text = "particles: \"" + file + "\"";
    if (!parsed.badKeys.empty()) text += ": bad values ignored for " + joined(parsed.badKeys);
    if (!parsed.unknownKeys.empty())
      text += ": unknown keys ignored: " + joined(parsed.unknownKeys);
    logOnce("particles:" + file, text);
  }
  RefPtr<ParticleSystem> ps = createWithDefinition(parsed.definition);
  ps->file_ = file;
  return ps;
}

std::string ParticleSystem::describe() const {
  return "file=\"" + file_ + "\" active=" + (active_ ? "1" : "0");
}

// Gives emission a fresh duration and leaves living particles alone; resetSystem clears them
// first.
void ParticleSystem::start() {
  if (!loaded_) return;
  active_ = true;
  elapsed_ = 0;
  emitDebt_ = 0;
}

// Ends emission only. Living particles go on moving in update until their time runs out.
void ParticleSystem::stopSystem() {
  active_ = false;
  emitDebt_ = 0;
}

void ParticleSystem::resetSystem() {
  particles_.clear();
  start();
}

void ParticleSystem::setTotalParticles(int n) {
  def_.maxParticles = std::clamp(n, 0, kMaxParticlesLimit);
  // Cuts from the end of the list, which is not ordered by age once update has swapped dead
  // particles out.
  if (particles_.size() > static_cast<std::size_t>(def_.maxParticles))
    particles_.resize(def_.maxParticles);
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  // Also after a removal with cleanup and a new parent.
  scheduleUpdate();
}

void ParticleSystem::emitOne(const Affine& frame) {
  Random& rnd = random();
  const ParticleDefinition& d = def_;
  // The draws come in a fixed order so that a seeded run repeats exactly.
  float life = d.life + d.lifeVariance * rnd.nextSigned();
  float px = d.sourcePositionVariance.x * rnd.nextSigned();
  float py = d.sourcePositionVariance.y * rnd.nextSigned();
  float angle = degToRad(d.angle + d.angleVariance * rnd.nextSigned());
  float speed = d.speed + d.speedVariance * rnd.nextSigned();
  float radial = d.radialAcceleration + d.radialAccelerationVariance * rnd.nextSigned();
  float tangential = d.tangentialAcceleration + d.tangentialAccelerationVariance * rnd.nextSigned();
  float startSize = std::max(0.0f, d.startSize + d.startSizeVariance * rnd.nextSigned());
  // A negative end size skips its draw. That depends on the definition and not on the particle, so
  // the sequence still repeats.
  float endSize =
      d.endSize < 0 ? startSize : std::max(0.0f, d.endSize + d.endSizeVariance * rnd.nextSigned());
  float startSpin = d.startSpin + d.startSpinVariance * rnd.nextSigned();
  float endSpin = d.endSpin + d.endSpinVariance * rnd.nextSigned();
  Color4F startColor = varied(d.startColor, d.startColorVariance, rnd);
  Color4F endColor = varied(d.endColor, d.endColorVariance, rnd);
  // Tested after the draws, so a discarded particle uses up as many random numbers as a kept one.
  if (!(life > 0)) return;  // a particle without life is never seen

  Particle p;
  p.pos = {px, py};
  p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
  p.radialAccel = radial;
  p.tangentialAccel = tangential;
  p.color = startColor;
  // A very short life must not turn the rates of change infinite.
  float inv = 1.0f / std::max(life, 1e-6f);
  // Rates are per second: with a life of 2, alpha going from 1 to 0 changes by -0.5 each second.
  p.colorDelta = {(endColor.r - startColor.r) * inv, (endColor.g - startColor.g) * inv,
                  (endColor.b - startColor.b) * inv, (endColor.a - startColor.a) * inv};
  p.size = startSize;
  p.sizeDelta = (endSize - startSize) * inv;
  p.spin = startSpin;
  p.spinDelta = (endSpin - startSpin) * inv;
  p.timeToLive = life;
  p.type = d.positionType;
  p.frame = frame;
  particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
  if (dt < 0) dt = 0;
  // Move the particles alive; a dead one is swapped with the last.
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      // The index stays put after the swap, so the particle brought in from the end is still moved
      // in this update.
      if (i + 1 != particles_.size()) p = particles_.back();
      particles_.pop_back();
      continue;
    }
    float len = p.pos.length();
    // A particle exactly at its origin has no outward direction; the zero vector leaves it to
    // gravity and its velocity, and avoids dividing by zero.
    Vec2 radial = len > 0 ? p.pos / len : Vec2{};
    // Tangential acceleration turns counter-clockwise for positive values.
    Vec2 tangent{-radial.y, radial.x};
    Vec2 acc = def_.gravity + radial * p.radialAccel + tangent * p.tangentialAccel;
    p.velocity += acc * dt;
    // Uses the velocity just updated: from rest, an acceleration of -100 over 0.1 seconds gives a
    // velocity of -10 and a shift of -1.
    p.pos += p.velocity * dt;
    p.color.r += p.colorDelta.r * dt;
    p.color.g += p.colorDelta.g * dt;
    p.color.b += p.colorDelta.b * dt;
    p.color.a += p.colorDelta.a * dt;
    p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
    p.spin += p.spinDelta * dt;
    ++i;
  }

  if (active_) {
    double emitTime = dt;
    // Counts only the part of the frame inside the duration: with duration 1, elapsed 0.9 and dt
    // 0.25, emission runs for 0.1 seconds.
    if (def_.duration >= 0) emitTime = std::clamp(def_.duration - elapsed_, 0.0, double(dt));
    elapsed_ += dt;
    // The fraction carries over between frames. At rate 10 and 60 frames a second the debt grows
    // by about 0.167, so a particle is due about every sixth frame; the small tolerance below
    // absorbs a sum just short of 1.
    emitDebt_ += emitTime * def_.emissionRate;
    // A full emitter does not save up a burst for later.
    emitDebt_ = std::min(emitDebt_, double(def_.maxParticles) + 1);
    if (emitDebt_ >= 1 - 1e-6) {
      // Worked out once, when at least one particle is due, and shared by those emitted now.
      // Grouped particles keep the default, as drawing ignores their frame.
      Affine frame;
      if (def_.positionType == PositionType::Free) frame = getNodeToWorldTransform();
      if (def_.positionType == PositionType::Relative) frame = getNodeToParentTransform();
      while (emitDebt_ >= 1 - 1e-6) {
        emitDebt_ -= 1;
        // The debt is paid even when there is no room, so such a particle is dropped and not
        // postponed.
        if (particles_.size() < static_cast<std::size_t>(def_.maxParticles)) emitOne(frame);
      }
    }
    if (def_.duration >= 0 && elapsed_ >= def_.duration - 1e-6) {
      active_ = false;
      emitDebt_ = 0;
    }
  }

  // Keep this as the last statement: removal may release the last reference to this emitter, after
  // which no member may be touched.
  if (autoRemove_ && isFinished() && getParent()) removeFromParent();
}

Affine ParticleSystem::frameContext(PositionType type, const Affine& world) const {
  if (type == PositionType::Grouped) return world;
  // `world` is where the emitter is drawn now. Emission frames are taken relative to the
  // emitter's present place, so that drawing it elsewhere (into a render texture) keeps
  // the picture together; when that place is flat, frames are used as they are.
  Affine now = type == PositionType::Free ? getNodeToWorldTransform() : getNodeToParentTransform();
  // When the emitter is drawn in its usual place, this product is the identity for Free and the
  // parent's world transform for Relative.
  if (invertible(now)) return world * now.inverted();
  // Free frames already lead to world space; Relative ones end in the parent's space and still
  // need its transform.
  if (type == PositionType::Free || !getParent()) return Affine::identity();
  return getParent()->getNodeToWorldTransform();
}

// draw repeats this mapping with contexts worked out beforehand, so a change here must be made
// there too.
Affine ParticleSystem::baseTransform(const Particle& p, const Affine& world) const {
  if (p.type == PositionType::Grouped) return world;
  return frameContext(p.type, world) * p.frame;
}

Vec2 ParticleSystem::particleWorldPosition(const Particle& p) const {
  return baseTransform(p, getNodeToWorldTransform()).apply(p.pos);
}

void ParticleSystem::draw(Renderer& r, const Affine& world) {
  if (particles_.empty()) return;
  Texture* tex = texture_ ? texture_.get() : defaultParticleTexture();
  // Also protects the aspect division below from a zero width.
  if (!tex || tex->getWidth() <= 0 || tex->getHeight() <= 0) return;
  Rect texRect(0, 0, float(tex->getWidth()), float(tex->getHeight()));
  // A particle's size is its width and the height follows the picture: size 10 with a 64x32
  // texture gives a 10x5 quad.
  float aspect = texRect.size.height / texRect.size.width;
  Color3B tint = getColor();
  float opacity = getOpacity() / 255.0f;

  // The contexts depend only on a particle's type: work them out once per draw.
  Affine contexts[3];
  // The enum values serve as indexes, so a further position type needs a larger array and a place
  // in this list.
  for (PositionType t : {PositionType::Free, PositionType::Relative, PositionType::Grouped})
    contexts[static_cast<int>(t)] = frameContext(t, world);
  // All particles share the picture and the blending: one batch (see drawTextureBatch).
  batch_.clear();
  for (const Particle& p : particles_) {
    if (p.size <= 0) continue;
    // Colours run on unclamped in update, so they are brought back to 0..1 here; the byte
    // conversions below rely on that.
    Color4F c = clampColor(p.color);
    auto alpha = static_cast<uint8_t>(std::lround(c.a * opacity * 255));
    const Affine& context = contexts[static_cast<int>(p.type)];
    Affine base = p.type == PositionType::Grouped ? context : context * p.frame;
    Size quad(p.size, p.size * aspect);
    // Applied from right to left: the quad is centred on the origin, spun, moved to the particle's
    // position and then taken out through base. Without the first shift it would spin about its
    // corner.
    Affine m = base * translation(p.pos.x, p.pos.y) * rotation(p.spin) *
               translation(-quad.width * 0.5f, -quad.height * 0.5f);
    Color4B color(static_cast<uint8_t>(std::lround(c.r * tint.r)),
                  static_cast<uint8_t>(std::lround(c.g * tint.g)),
                  static_cast<uint8_t>(std::lround(c.b * tint.b)), alpha);
    batch_.push_back({quad, m, color});
  }
  r.drawTextureBatch(*tex, texRect, batch_, def_.blend);
}

}  // namespace engine
