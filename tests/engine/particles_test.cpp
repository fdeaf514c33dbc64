/*
 * Tests how particle definitions are parsed from property lists and how the emitters built from
 * them behave. The ParticleDefinition tests hand XML text straight to parseParticleDefinition and
 * check the resulting fields and the lists of bad and unknown keys. The Particles tests write such
 * text to a file, create a ParticleSystem from it, add it to a scene and advance the shared game
 * loop. Their counts rest on sixty steps making one second, so the standard emitter, at ten
 * particles a second, yields one particle per six steps. Tests that follow a single particle
 * therefore stop the emitter right after the sixth step.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/layer.h"
#include "engine/core/random.h"
#include "engine/loop/game_loop.h"
#include "engine/particles/particle_definition.h"
#include "engine/particles/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace fs = std::filesystem;
using engine::Color4F;
using engine::ParticleDefinition;
using engine::ParticleSystem;
using engine::PositionType;
using engine::Vec2;

namespace {

// A property list holding the given <key>/value pairs (values as raw XML elements).
std::string plist(const std::vector<std::pair<std::string, std::string>>& entries) {
  // Keys and values are pasted in without escaping, so a test can pass malformed or wrongly typed
  // elements on purpose. An empty list still gives a well-formed file with an empty dict.
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (auto& [k, v] : entries) s += "  <key>" + k + "</key>" + v + "\n";
  return s + "</dict>\n</plist>\n";
}

// to_string writes six decimals, so real(0.5f) becomes <real>0.500000</real>; finer fractions
// would be lost.
std::string real(float v) { return "<real>" + std::to_string(v) + "</real>"; }

// Gives each test a fresh loop and scene, a known random seed, a captured log and a folder of its
// own.
class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loop is one shared object, so whatever an earlier test left running has to go before
    // this test builds its scene.
    loop().reset();
    engine::random().seed(1);
    // Some tests count log lines that may appear once per file, so what was logged by earlier
    // tests must not carry over.
    engine::resetLogOnce();
    engine::setLogToStderr(false);
    // The sink captures this fixture and appends to log_, so it must be removed in TearDown before
    // the fixture is destroyed.
    sink_ = engine::addLogSink([this](const std::string& l) { log_.push_back(l); });
    // Process id and test name together keep test processes that run at the same time out of each
    // other's files.
    dir_ = fs::temp_directory_path() /
           ("salon_particles_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    scene_ = engine::Scene::create();
    loop().runWithScene(scene_);
    // This step is spent before any emitter exists, so the step counts in the tests begin with the
    // emitter itself.
    loop().step();
  }
  void TearDown() override {
    // The loop lets go of the scene first, then the fixture drops its own reference. The log sink
    // goes after both, so a message logged during that teardown still finds a live log_.
    loop().reset();
    scene_ = nullptr;
    engine::removeLogSink(sink_);
    engine::setLogToStderr(true);
    std::error_code ec;
    // The error_code overload does not throw, so a failed clean-up cannot break the test.
    fs::remove_all(dir_, ec);
  }
  static engine::GameLoop& loop() { return engine::GameLoop::get(); }

  // Writes a file into the test's folder and returns its full path.
  std::string write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps bytes such as \r\n unchanged on all platforms.
    fs::path p = dir_ / name;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the path is returned.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  // An emitter of still, long-lived particles, added to `parent` (the scene by default).
  ParticleSystem* emitter(std::vector<std::pair<std::string, std::string>> extra = {},
                          engine::Node* parent = nullptr) {
    // Speed 0 keeps particles where they were emitted, life 100 outlasts the tests, and duration
    // -1 means the emitter does not run out by itself.
    std::vector<std::pair<std::string, std::string>> keys = {
        {"emissionRate", real(10)},
        {"maxParticles", "<integer>1000</integer>"},
        {"life", real(100)},
        {"speed", real(0)},
        {"duration", real(-1)}};
    // Extras go after the standard keys, so a repeated key stands twice in the file. The tests
    // rely on the later one winning: {"life", real(1)} has to replace the 100 above.
    keys.insert(keys.end(), extra.begin(), extra.end());
    // The counter gives each emitter its own file, so two emitters in one test do not overwrite
    // each other's definition.
    auto ps = ParticleSystem::create(write("e" + std::to_string(count_++) + ".plist", plist(keys)));
    (parent ? parent : scene_.get())->addChild(ps);
    // The local reference ends here and the parent keeps the emitter alive. The returned pointer
    // must not be used once the emitter has left its parent, unless the test holds a reference of
    // its own.
    return ps.get();
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) loop().step();
  }
  int logLinesNaming(const std::string& file) const {
    int n = 0;
    // The comparison adds 1 or 0, so a line that names the file twice still counts once.
    for (auto& l : log_) n += l.find(file) != std::string::npos;
    return n;
  }

  engine::RefPtr<engine::Scene> scene_;
  std::vector<std::string> log_;
  int sink_ = 0;
  int count_ = 0;
  fs::path dir_;
};

// --- reading the files ------------------------------------------------------------------

struct NumberKey {
  // Pairs a key's spelling in the file with a way to read the field it should fill, so one loop
  // can check fields of different types and depths.
  const char* key;
  std::function<float(const ParticleDefinition&)> get;
};

float get(const NumberKey& k, const ParticleDefinition& d) { return k.get(d); }

// The expression is pasted after "d.", which lets nested members such as startColor.r work. The
// cast brings the whole-number maxParticles to float like the rest.
#define F(name, expr)                                               \
  NumberKey {                                                       \
    name, [](const ParticleDefinition& d) { return float(d.expr); } \
  }

// A new number key belongs in this table: the tests for reading, for defaults and for the
// documented example all loop over it. ReadsEveryKey derives its test values from the position in
// the table.
const std::vector<NumberKey> kNumberKeys = {
    F("maxParticles", maxParticles),
    F("emissionRate", emissionRate),
    F("duration", duration),
    F("life", life),
    F("lifeVariance", lifeVariance),
    F("angle", angle),
    F("angleVariance", angleVariance),
    F("speed", speed),
    F("speedVariance", speedVariance),
    F("gravityX", gravity.x),
    F("gravityY", gravity.y),
    F("radialAcceleration", radialAcceleration),
    F("radialAccelerationVariance", radialAccelerationVariance),
    F("tangentialAcceleration", tangentialAcceleration),
    F("tangentialAccelerationVariance", tangentialAccelerationVariance),
    F("startSize", startSize),
    F("startSizeVariance", startSizeVariance),
    F("endSize", endSize),
    F("endSizeVariance", endSizeVariance),
    F("startSpin", startSpin),
    F("startSpinVariance", startSpinVariance),
    F("endSpin", endSpin),
    F("endSpinVariance", endSpinVariance),
    F("startColorRed", startColor.r),
    F("startColorGreen", startColor.g),
    F("startColorBlue", startColor.b),
    F("startColorAlpha", startColor.a),
    F("startColorVarianceRed", startColorVariance.r),
    F("startColorVarianceGreen", startColorVariance.g),
    F("startColorVarianceBlue", startColorVariance.b),
    F("startColorVarianceAlpha", startColorVariance.a),
    F("endColorRed", endColor.r),
    F("endColorGreen", endColor.g),
    F("endColorBlue", endColor.b),
    F("endColorAlpha", endColor.a),
    F("endColorVarianceRed", endColorVariance.r),
    F("endColorVarianceGreen", endColorVariance.g),
    F("endColorVarianceBlue", endColorVariance.b),
    F("endColorVarianceAlpha", endColorVariance.a),
    F("sourcePositionVarianceX", sourcePositionVariance.x),
    F("sourcePositionVarianceY", sourcePositionVariance.y),
};
#undef F

TEST(ParticleDefinition, ReadsEveryKey) {
  // Each number key gets its own value (colour keys stay within 0..1), so a key read into
  // the wrong field shows.
  std::vector<std::pair<std::string, std::string>> entries;
  // Filled in table order, so expected[i] belongs to kNumberKeys[i] in the check further down.
  std::vector<float> expected;
  for (std::size_t i = 0; i < kNumberKeys.size(); ++i) {
    std::string key = kNumberKeys[i].key;
    bool colour = key.find("Color") != std::string::npos;
    // The position makes the value: speed at index 7 gets 9, startColorRed at index 23 gets 0.23.
    // The highest colour index is 38, giving 0.38, so no colour is clamped and no two keys share a
    // value.
    float v = colour ? 0.01f * float(i) : float(i + 2);
    expected.push_back(v);
    // Whole numbers go in as <integer>, the others as <real>: both count as numbers.
    entries.push_back({key, colour ? real(v) : "<integer>" + std::to_string(i + 2) + "</integer>"});
  }
  entries.push_back({"texture", "<string>spark.png</string>"});
  entries.push_back({"blendSource", "<string>srcAlpha</string>"});
  entries.push_back({"blendDestination", "<string>one</string>"});
  entries.push_back({"positionType", "<string>grouped</string>"});

  auto r = engine::parseParticleDefinition(plist(entries));
  // Later checks read r.definition, so a failed parse ends the test here with the parser's
  // message.
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.badKeys.empty());
  EXPECT_TRUE(r.unknownKeys.empty());
  for (std::size_t i = 0; i < kNumberKeys.size(); ++i)
    EXPECT_FLOAT_EQ(get(kNumberKeys[i], r.definition), expected[i]) << kNumberKeys[i].key;
  EXPECT_EQ(r.definition.texture, "spark.png");
  // srcAlpha as source with one as destination is the pair that additive() stands for, so this
  // covers both blend keys at once.
  EXPECT_EQ(r.definition.blend, engine::BlendFunc::additive());
  EXPECT_EQ(r.definition.positionType, PositionType::Grouped);

  // Each name goes through the parser and back through the name function, so the two tables of
  // names have to agree. EXPECT_STREQ compares the text, not the pointers.
  for (const char* name : {"free", "relative", "grouped"}) {
    auto t = engine::parseParticleDefinition(
        plist({{"positionType", "<string>" + std::string(name) + "</string>"}}));
    EXPECT_STREQ(engine::positionTypeName(t.definition.positionType), name);
  }
  for (const char* name :
       {"zero", "one", "srcAlpha", "oneMinusSrcAlpha", "dstAlpha", "oneMinusDstAlpha"}) {
    auto t = engine::parseParticleDefinition(
        plist({{"blendDestination", "<string>" + std::string(name) + "</string>"}}));
    EXPECT_STREQ(engine::blendFactorName(t.definition.blend.dst), name);
  }
}

TEST(ParticleDefinition, TheDocumentedExampleUsesEveryKey) {
  // SALON_SOURCE_DIR must be a string literal supplied by the build. If the file cannot be opened,
  // the text stays empty and the search for the fence below ends the test.
  std::ifstream in(std::string(SALON_SOURCE_DIR) + "/engine/particles/FORMAT.md");
  // The extra parentheses around the first iterator stop the compiler from reading this line as a
  // function declaration.
  std::string doc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto begin = doc.find("```xml\n");
  ASSERT_NE(begin, std::string::npos);
  // Skips the opening fence: three backticks, "xml" and a line break are 7 characters.
  begin += 7;
  std::string xml = doc.substr(begin, doc.find("```", begin) - begin);
  auto r = engine::parseParticleDefinition(xml);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.badKeys.empty());
  // This covers one direction, that the document names no key the parser lacks. The loops below
  // cover the other, that it leaves out no key the tests know.
  EXPECT_TRUE(r.unknownKeys.empty());
  for (auto& k : kNumberKeys)
    EXPECT_NE(xml.find(std::string("<key>") + k.key + "</key>"), std::string::npos) << k.key;
  for (const char* k : {"texture", "blendSource", "blendDestination", "positionType"})
    EXPECT_NE(xml.find(std::string("<key>") + k + "</key>"), std::string::npos) << k;
  // These values are spot checks on the example itself, so editing them in FORMAT.md means editing
  // them here too.
  EXPECT_FLOAT_EQ(r.definition.endSpin, 360);
  EXPECT_EQ(r.definition.blend,
            (engine::BlendFunc{engine::BlendFactor::One, engine::BlendFactor::One}));
}

TEST(ParticleDefinition, AbsentKeysKeepTheirDefaults) {
  auto r = engine::parseParticleDefinition(plist({}));
  ASSERT_TRUE(r.ok);
  // A default-constructed definition is the reference, so changing a default in the struct needs
  // no change in the loop below.
  ParticleDefinition d;
  for (auto& k : kNumberKeys) EXPECT_FLOAT_EQ(get(k, r.definition), get(k, d)) << k.key;
  EXPECT_EQ(r.definition.texture, "");
  EXPECT_EQ(r.definition.blend, engine::BlendFunc::normal());
  EXPECT_EQ(r.definition.positionType, PositionType::Free);
}

TEST(ParticleDefinition, BadValuesFallBackPerKey) {
  struct Case {
    const char* key;
    std::string value;
  };
  const Case cases[] = {
      {"speed", "<string>5</string>"},  // a number written as text
      {"speed", "<real>fast</real>"},   // not a number
      {"speed", "<real>1.5x</real>"},   // trailing rubbish
      {"speed", "<real>nan</real>"},    // not finite
      {"speed", "<real>1e999</real>"},  // beyond float
      {"speed", "<real></real>"},       // empty
      {"speed", "<dict><key>a</key><real>1</real></dict>"},
      {"maxParticles", "<true/>"},
      {"maxParticles", "<integer>3.5x</integer>"},
      {"texture", "<real>3</real>"},
      {"blendSource", "<string>additive</string>"},
      {"positionType", "<integer>2</integer>"},
      {"positionType", "<string>Grouped</string>"},  // names are case-sensitive
  };
  // One key is wrong per case, so all the fields checked below must still equal these defaults,
  // whichever key the case spoils.
  ParticleDefinition defaults;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    // The bad key sits between two good ones, which are still read.
    auto r = engine::parseParticleDefinition(
        plist({{"life", real(3)}, {c.key, c.value}, {"angle", real(45)}}));
    ASSERT_TRUE(r.ok);
    // The exact comparison also shows that the good neighbours are not reported, nor the inner key
    // "a" of the nested dict case.
    ASSERT_EQ(r.badKeys, std::vector<std::string>{c.key});
    EXPECT_FLOAT_EQ(r.definition.life, 3);
    EXPECT_FLOAT_EQ(r.definition.angle, 45);
    EXPECT_FLOAT_EQ(r.definition.speed, defaults.speed);
    EXPECT_EQ(r.definition.maxParticles, defaults.maxParticles);
    EXPECT_EQ(r.definition.texture, defaults.texture);
    EXPECT_EQ(r.definition.blend, defaults.blend);
    EXPECT_EQ(r.definition.positionType, defaults.positionType);
  }
  // A key with no value before the next key, or at the end.
  auto r = engine::parseParticleDefinition(
      "<plist><dict><key>speed</key><key>life</key><real>2</real><key>angle</key></dict></plist>");
  ASSERT_TRUE(r.ok);
  // A key directly after "speed" must be taken as a key, not swallowed as its value; otherwise
  // life would not read 2. The bad keys are listed in file order.
  EXPECT_EQ(r.badKeys, (std::vector<std::string>{"speed", "angle"}));
  EXPECT_FLOAT_EQ(r.definition.life, 2);
}

TEST(ParticleDefinition, NumbersAreClampedAndConverted) {
  struct Case {
    const char* key;
    std::string value;
    float expected;
    std::function<float(const ParticleDefinition&)> get;
  };
  // Out-of-range numbers are corrected, not reported as bad: 5.7 is cut to 5, 99999999999 is held
  // at 10000 although it exceeds 32 bits, and 1e20 is held at 1e6. Unlike 1e999 in the test above,
  // 1e20 still fits a float. Surrounding spaces, a plus sign and an exponent are accepted.
  const Case cases[] = {
      {"maxParticles", "<real>5.7</real>", 5, [](auto& d) { return float(d.maxParticles); }},
      {"maxParticles", "<integer>99999999999</integer>", 10000,
       [](auto& d) { return float(d.maxParticles); }},
      {"maxParticles", "<integer>-4</integer>", 0, [](auto& d) { return float(d.maxParticles); }},
      {"emissionRate", "<real>-3</real>", 0, [](auto& d) { return d.emissionRate; }},
      {"life", "<real>-1</real>", 0, [](auto& d) { return d.life; }},
      {"speed", "<real>1e20</real>", 1e6f, [](auto& d) { return d.speed; }},
      {"speed", "<real> +2.5e1 </real>", 25, [](auto& d) { return d.speed; }},
      {"startColorRed", "<real>2</real>", 1, [](auto& d) { return d.startColor.r; }},
      {"endColorAlpha", "<integer>-1</integer>", 0, [](auto& d) { return d.endColor.a; }},
      {"startSize", "<real>-5</real>", 0, [](auto& d) { return d.startSize; }},
  };
  for (const Case& c : cases) {
    auto r = engine::parseParticleDefinition(plist({{c.key, c.value}}));
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.badKeys.empty()) << c.key << " " << c.value;
    EXPECT_FLOAT_EQ(c.get(r.definition), c.expected) << c.key << " " << c.value;
  }
}

TEST(ParticleDefinition, UnknownKeysAreListedAndIgnored) {
  auto r = engine::parseParticleDefinition(plist({{"sped", real(3)}, {"speed", real(7)}}));
  ASSERT_TRUE(r.ok);
  // The value of the unknown key has to be skipped along with it, so the real speed key after it
  // still reads 7.
  EXPECT_EQ(r.unknownKeys, std::vector<std::string>{"sped"});
  EXPECT_FLOAT_EQ(r.definition.speed, 7);
}

TEST_F(Particles, BrokenFilesGiveAnEmptyEmitterAndOneLogLine) {
  std::string good = plist({{"emissionRate", real(50)}, {"life", real(5)}});
  struct Case {
    const char* name;
    std::string bytes;
    bool exists;
  };
  // The truncated case ends before any closing tag. The garbage case gives its length, 19, because
  // it contains zero bytes at which a plain C string would end.
  const Case cases[] = {
      {"missing.plist", "", false},
      {"empty.plist", "", true},
      {"truncated.plist", good.substr(0, good.size() / 2), true},
      {"garbage.plist", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe<<dict>", 19), true},
      {"not_a_plist.plist", "<html><body>hello</body></html>", true},
      {"no_dict.plist", "<plist><array><real>1</real></array></plist>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The missing file keeps its path but is not written, so opening it fails.
    std::string path = c.exists ? write(c.name, c.bytes) : (dir_ / c.name).string();
    auto ps = ParticleSystem::create(path);
    // A second emitter from the same path must not add a second log line; the count at the end of
    // the loop checks this.
    auto again = ParticleSystem::create(path);
    ASSERT_TRUE(ps);
    scene_->addChild(ps);
    EXPECT_STREQ(ps->kind(), "Particles");
    EXPECT_FALSE(ps->isLoaded());
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->describe(), "file=\"" + path + "\" active=0");
    // Neither start() nor resetSystem() may bring an emitter without a definition to life.
    ps->start();
    steps(10);
    ps->resetSystem();
    steps(10);
    EXPECT_FALSE(ps->isActive());
    EXPECT_EQ(ps->getParticleCount(), 0u);
    EXPECT_EQ(ps->getParent(), scene_.get());  // it stays where the game put it
    EXPECT_EQ(logLinesNaming(path), 1);
  }
}

TEST_F(Particles, BadValueLogsOnceAndTheFileStillWorks) {
  std::string path = write(
      "typo.plist",
      plist({{"emissionRate", real(60)}, {"speed", "<string>fast</string>"}, {"colour", real(1)}}));
  auto ps = ParticleSystem::create(path);
  ParticleSystem::create(path);
  scene_->addChild(ps);
  EXPECT_TRUE(ps->isLoaded());
  EXPECT_FLOAT_EQ(ps->getDefinition().speed, ParticleDefinition().speed);
  // The bad value and the unknown key share one line, and creating the second emitter adds none.
  // The loop below checks that this line names both.
  ASSERT_EQ(logLinesNaming(path), 1);
  for (auto& l : log_)
    if (l.find(path) != std::string::npos) {
      EXPECT_NE(l.find("speed"), std::string::npos) << l;
      EXPECT_NE(l.find("colour"), std::string::npos) << l;
    }
  steps(60);
  // Sixty steps at 60 a second should give about 60; the bound leaves some slack. The file sets
  // neither life nor capacity, so the result also depends on those defaults.
  EXPECT_GT(ps->getParticleCount(), 50u);
}

TEST_F(Particles, BrokenEmitterWithAutoRemoveLeavesItsParent) {
  // The test's own reference keeps the emitter alive after it leaves the scene, so getParent() can
  // still be asked. With nothing to emit it counts as finished at once.
  auto ps = ParticleSystem::create((dir_ / "nothing.plist").string());
  ps->setAutoRemoveOnFinish(true);
  scene_->addChild(ps);
  steps(2);
  EXPECT_EQ(ps->getParent(), nullptr);
  EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

// --- emitting ---------------------------------------------------------------------------

TEST_F(Particles, EmitsAtItsRateUpToItsCapacity) {
  ParticleSystem* ps = emitter();
  EXPECT_TRUE(ps->isActive());
  // The description starts with the file path, which varies, so just its last 8 characters, the
  // length of "active=1", are compared.
  EXPECT_EQ(ps->describe().substr(ps->describe().size() - 8), "active=1");
  steps(60);
  EXPECT_EQ(ps->getParticleCount(), 10u);
  steps(60);
  EXPECT_EQ(ps->getParticleCount(), 20u);

  // Without the limit, 120 more steps would bring the count from 20 to 40.
  ps->setTotalParticles(25);
  steps(120);
  EXPECT_EQ(ps->getParticleCount(), 25u);
  // A full emitter saves up no burst: room made now fills at the rate, not at once.
  ps->setTotalParticles(10);
  // Lowering the limit to 10 has dropped the surplus particles, and raising it opens 90 places. At
  // 60 a second one step adds one particle, hence 11.
  ps->setTotalParticles(100);
  ps->setEmissionRate(60);
  steps(1);
  EXPECT_EQ(ps->getParticleCount(), 11u);
}

TEST_F(Particles, StopEmitsNoMoreAndTheRestLiveOut) {
  ParticleSystem* ps = emitter({{"life", real(1)}});
  steps(30);
  std::size_t alive = ps->getParticleCount();
  EXPECT_EQ(alive, 5u);
  ps->stopSystem();
  EXPECT_FALSE(ps->isActive());
  steps(1);
  EXPECT_LE(ps->getParticleCount(), alive);
  EXPECT_GT(ps->getParticleCount(), 0u);
  // The youngest particle came out at step 30 and lives 60 steps. This ends at step 91, just past
  // its last moment.
  steps(60);
  EXPECT_EQ(ps->getParticleCount(), 0u);
  EXPECT_TRUE(ps->isFinished());
  EXPECT_EQ(ps->getParent(), scene_.get());  // no auto-removal asked for
}

TEST_F(Particles, RemovesItselfOnceFinished) {
  // Held only by its parent: it must go safely from inside its own update.
  ParticleSystem* ps = emitter({{"duration", real(0.5f)}, {"life", real(0.25f)}});
  ps->setAutoRemoveOnFinish(true);
  // The duration of 0.5 s ends at step 30. The last particle lives 0.25 s, or 15 steps, so the
  // emitter is still in the scene at step 31 and gone by step 61.
  steps(31);
  EXPECT_FALSE(ps->isActive());
  EXPECT_EQ(scene_->getChildrenCount(), 1u);  // its last particles still live
  steps(30);
  // From here on ps may point to a destroyed object, so the check goes through the scene.
  EXPECT_EQ(scene_->getChildrenCount(), 0u);
  steps(5);
}

TEST_F(Particles, EndlessDurationNeverFinishes) {
  ParticleSystem* ps = emitter({{"duration", real(-1)}, {"life", real(0.5f)}});
  ps->setAutoRemoveOnFinish(true);
  steps(600);
  EXPECT_TRUE(ps->isActive());
  EXPECT_EQ(ps->getParent(), scene_.get());
  // At 10 a second and half a second of life about 5 are alive at a time; 4 allows for one
  // expiring just as the next is due.
  EXPECT_GE(ps->getParticleCount(), 4u);
}

TEST_F(Particles, DurationSetInCode) {
  ParticleSystem* ps = emitter();
  ps->setDuration(1);
  ps->resetSystem();
  // One second is exactly 60 steps, so the emitter must still be active after 59 and stop on the
  // next one.
  steps(59);
  EXPECT_TRUE(ps->isActive());
  steps(1);
  EXPECT_FALSE(ps->isActive());
  EXPECT_EQ(ps->getParticleCount(), 10u);
}

TEST_F(Particles, ResetSystemStartsOver) {
  ParticleSystem* ps = emitter({{"duration", real(0.5f)}});
  steps(60);
  ASSERT_FALSE(ps->isActive());
  // Sixty steps pass, but the half-second duration ends emission after 30, so there are 5
  // particles instead of 10.
  ASSERT_EQ(ps->getParticleCount(), 5u);
  ps->resetSystem();
  EXPECT_TRUE(ps->isActive());
  EXPECT_EQ(ps->getParticleCount(), 0u);  // a restart drops what is alive
  steps(30);
  EXPECT_EQ(ps->getParticleCount(), 5u);
  EXPECT_FALSE(ps->isActive());  // and runs its duration again

  // start() after a stop emits again but keeps what is alive.
  ps->start();
  steps(6);
  EXPECT_EQ(ps->getParticleCount(), 6u);
}

TEST_F(Particles, IsDeterministicForASeed) {
  auto run = [&] {
    engine::random().seed(7);
    ParticleSystem* ps = emitter({{"speed", real(50)},
                                  {"speedVariance", real(20)},
                                  {"angleVariance", real(180)},
                                  {"sourcePositionVarianceX", real(30)}});
    steps(30);
    // The positions are copied out because the emitter may be destroyed when it leaves the scene.
    // Its removal also leaves the second run alone with the shared random generator.
    std::vector<float> xs;
    for (auto& p : ps->getParticles()) xs.push_back(p.pos.x);
    ps->removeFromParent();
    return xs;
  };
  auto a = run();
  auto b = run();
  EXPECT_EQ(a, b);
  // Two empty runs would also compare equal, so the size shows that there was something to
  // compare.
  EXPECT_EQ(a.size(), 5u);
}

// --- where particles go -----------------------------------------------------------------

TEST_F(Particles, PositionTypesFollowTheRightNode) {
  struct Case {
    PositionType type;
    Vec2 afterEmitterMove;  // a particle emitted at (100, 100), after the emitter moves by (200, 0)
    Vec2 afterParentMove;   // and then the parent moves by (0, 300)
  };
  const Case cases[] = {
      {PositionType::Free, {100, 100}, {100, 100}},
      {PositionType::Relative, {100, 100}, {100, 400}},
      {PositionType::Grouped, {300, 100}, {300, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::positionTypeName(c.type));
    auto parent = engine::Node::create();
    parent->setPosition(50, 50);
    scene_->addChild(parent);
    ParticleSystem* ps = emitter({}, parent);
    ps->setPositionType(c.type);
    // The emitter's (50, 50) inside a parent at (50, 50) is (100, 100) in the world, where the
    // particle must appear.
    ps->setPosition(50, 50);
    steps(6);
    ASSERT_EQ(ps->getParticleCount(), 1u);
    // With emission stopped, index 0 remains the one particle being followed through both moves.
    ps->stopSystem();
    const auto& p = ps->getParticles()[0];
    Vec2 w = ps->particleWorldPosition(p);
    EXPECT_NEAR(w.x, 100, 1e-3);
    EXPECT_NEAR(w.y, 100, 1e-3);
    ps->setPosition(250, 50);
    steps(1);
    w = ps->particleWorldPosition(ps->getParticles()[0]);
    EXPECT_NEAR(w.x, c.afterEmitterMove.x, 1e-3);
    EXPECT_NEAR(w.y, c.afterEmitterMove.y, 1e-3);
    parent->setPosition(50, 350);
    steps(1);
    w = ps->particleWorldPosition(ps->getParticles()[0]);
    EXPECT_NEAR(w.x, c.afterParentMove.x, 1e-3);
    EXPECT_NEAR(w.y, c.afterParentMove.y, 1e-3);
    // Takes the emitter out along with its parent, so the next case starts with an empty scene.
    parent->removeFromParent();
  }
}

TEST_F(Particles, MotionIsInTheEmittersSpace) {
  // Angle 0 is the emitter's +x; turned 90 degrees clockwise and scaled by 2, a particle at
  // speed 60 heads down the screen at 120 units a second, whatever the position type.
  for (PositionType t : {PositionType::Free, PositionType::Relative, PositionType::Grouped}) {
    SCOPED_TRACE(engine::positionTypeName(t));
    ParticleSystem* ps = emitter({{"angle", real(0)}, {"speed", real(60)}});
    ps->setPositionType(t);
    ps->setPosition(400, 500);
    ps->setRotation(90);
    ps->setScale(2);
    steps(6);
    ps->stopSystem();
    steps(60);
    ASSERT_EQ(ps->getParticleCount(), 1u);
    Vec2 w = ps->particleWorldPosition(ps->getParticles()[0]);
    EXPECT_NEAR(w.x, 400, 1e-2);
    // y grows upwards, so down is minus: 60 x 2 = 120 units in 60 steps. One step covers 2 units,
    // so a tolerance of 0.5 still notices a single step too many or too few.
    EXPECT_NEAR(w.y, 500 - 120, 0.5);
    ps->removeFromParent();
  }
}

TEST_F(Particles, GravityAndAccelerations) {
  // Gravity pulls along its axis; radial pushes away from the emitter's origin.
  ParticleSystem* ps =
      emitter({{"speed", real(0)}, {"gravityX", real(10)}, {"gravityY", real(-20)}});
  steps(6);
  ps->stopSystem();
  steps(60);
  // Taken as a copy, because the emitter is removed before the next part. The emitter stays at the
  // origin, unturned and unscaled, so pos can be compared directly.
  auto p = ps->getParticles()[0];
  // 10 x 1 / 2 = 5 exactly. Moving in 60 discrete steps shifts this by about 0.08, which the
  // tolerance takes up.
  EXPECT_NEAR(p.pos.x, 5, 0.2);  // a t^2 / 2 over one second
  EXPECT_NEAR(p.pos.y, -10, 0.4);
  ps->removeFromParent();

  ps = emitter({{"speed", real(10)}, {"angle", real(0)}, {"radialAcceleration", real(100)}});
  steps(6);
  ps->stopSystem();
  steps(60);
  p = ps->getParticles()[0];
  // Speed gives 10 and the acceleration 100 x 1 / 2 = 50, about 60 together, so 50 is a loose
  // lower bound. The initial speed matters: at the origin itself there is no outward direction to
  // push along.
  EXPECT_GT(p.pos.x, 10 + 40);
  EXPECT_NEAR(p.pos.y, 0, 1e-3);
}

// --- looks ------------------------------------------------------------------------------

TEST_F(Particles, ColourOverridesApplyToNewParticles) {
  ParticleSystem* ps = emitter({{"life", real(2)},
                                {"startColorRed", real(1)},
                                {"startColorGreen", real(1)},
                                {"startColorBlue", real(1)},
                                {"startColorAlpha", real(1)}});
  steps(6);
  ASSERT_EQ(ps->getParticleCount(), 1u);
  const Color4F spark{0.58f, 0.8274f, 0.8627f, 1.0f};
  ps->setStartColor(spark);
  ps->setEndColor(spark);
  steps(6);
  ASSERT_EQ(ps->getParticleCount(), 2u);
  // Sorts a copy by remaining life, so the test does not depend on the order in which the emitter
  // stores particles. The older particle has less time left and comes first.
  auto byLife = ps->getParticles();
  std::sort(byLife.begin(), byLife.end(),
            [](auto& a, auto& b) { return a.timeToLive < b.timeToLive; });
  const auto& old = byLife[0];
  const auto& fresh = byLife[1];
  EXPECT_NEAR(old.color.r, 1.0f, 1e-5);  // start white, end (1,1,1,0): red stays
  EXPECT_NEAR(fresh.color.r, spark.r, 1e-5);
  EXPECT_NEAR(fresh.color.g, spark.g, 1e-5);
  EXPECT_NEAR(fresh.color.b, spark.b, 1e-5);
  EXPECT_NEAR(fresh.color.a, spark.a, 1e-5);
  // The end colour is reached at the end of its life: it does not change on the way.
  EXPECT_NEAR(fresh.colorDelta.a, 0, 1e-5);
  EXPECT_NEAR(fresh.colorDelta.g, 0, 1e-5);

  // A particle reaches the end colour as its life ends.
  const Color4F end{0, 0.25f, 1, 0.5f};
  ps->setEndColor(end);
  steps(6);
  int newOnes = 0;
  for (auto& p : ps->getParticles()) {
    // A particle emitted in the latest step still has its full life of exactly 2; one that has
    // aged a step has about 1.983. That makes the exact float comparison usable here.
    if (p.timeToLive != 2.0f) continue;
    ++newOnes;
    // colorDelta is the change per second, so the current colour plus delta times the remaining
    // life must land on the end colour.
    EXPECT_NEAR(p.color.r + p.colorDelta.r * p.timeToLive, end.r, 1e-5);
    EXPECT_NEAR(p.color.g + p.colorDelta.g * p.timeToLive, end.g, 1e-5);
    EXPECT_NEAR(p.color.b + p.colorDelta.b * p.timeToLive, end.b, 1e-5);
    EXPECT_NEAR(p.color.a + p.colorDelta.a * p.timeToLive, end.a, 1e-5);
  }
  // Without this count the loop could skip every particle and the test would still pass.
  EXPECT_EQ(newOnes, 1);

  // Variances spread new particles around the start colour, within 0..1.
  ps->setStartColor({0.5f, 0.5f, 0.5f, 0.5f});
  ps->setStartColorVar({0.5f, 0, 0, 0});
  ps->setEndColorVar({0, 0, 0, 0.25f});
  ps->setTotalParticles(1000);
  // Ten new particles a step over 30 steps give about 300 samples, well below the capacity of
  // 1000.
  ps->setEmissionRate(600);
  // Starts the wrong way round, so the first sample sets both ends.
  float lo = 1, hi = 0;
  for (int frame = 0; frame < 30; ++frame) {
    steps(1);
    for (auto& p : ps->getParticles()) {
      if (p.timeToLive != 2.0f) continue;  // only those emitted in this frame
      lo = std::min(lo, p.color.r);
      hi = std::max(hi, p.color.r);
      EXPECT_FLOAT_EQ(p.color.g, 0.5f);
      EXPECT_GE(p.color.r, 0.0f);
      EXPECT_LE(p.color.r, 1.0f);
    }
  }
  // Red is spread by 0.5 around 0.5, so with 300 samples both ends of 0..1 should be nearly
  // reached. The fixed seed makes the outcome repeatable.
  EXPECT_LT(lo, 0.1f);
  EXPECT_GT(hi, 0.9f);
}

TEST_F(Particles, DrawsParticlesWhereTheirPositionTypePutsThem) {
  // A quarter-size frame: design (x, y) is pixel (x / 4, 256 - y / 4).
  auto pixel = [](engine::Frame& f, Vec2 design) {
    const uint8_t* p = f.at(int(design.x / 4), int(256 - design.y / 4));
    return engine::Color4B(p[0], p[1], p[2], p[3]);
  };
  // White leaves the particle's colour unchanged when the two are multiplied, so pure red can be
  // expected in the frame.
  auto white = engine::Texture::create(4, 4);
  std::fill(white->pixels().begin(), white->pixels().end(), 255);
  const Vec2 emitted{200, 300}, moved{600, 300};
  for (PositionType t : {PositionType::Free, PositionType::Grouped}) {
    SCOPED_TRACE(engine::positionTypeName(t));
    ParticleSystem* ps = emitter({{"startSize", real(80)}});
    ps->setTexture(white);
    ps->setPositionType(t);
    ps->setStartColor({1, 0, 0, 1});
    // Equal start and end colours, alpha included, keep the particle from fading towards the
    // default end colour.
    ps->setEndColor({1, 0, 0, 1});
    ps->setPosition(emitted);
    steps(6);
    ps->stopSystem();
    // Moved after emission and drawn without another step, so the difference in the picture comes
    // from the position type alone.
    ps->setPosition(moved);
    engine::Frame frame;
    frame.resize(192, 256);
    engine::Renderer r;
    r.renderScene(scene_, frame, {768, 1024});
    Vec2 lit = t == PositionType::Free ? emitted : moved;
    Vec2 dark = t == PositionType::Free ? moved : emitted;
    EXPECT_EQ(pixel(frame, lit), engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(frame, dark), engine::Color4B(0, 0, 0, 255));
    // The quad is the particle's size (80 units = 20 pixels) around its centre.
    EXPECT_EQ(pixel(frame, lit + Vec2{36, 0}), engine::Color4B(255, 0, 0, 255));
    // Half of 80 is 40. For the particle at x = 200 the edge is at pixel 60, so 36 units out
    // (pixel 59) is still red and 44 units out (pixel 61) is background.
    EXPECT_EQ(pixel(frame, lit + Vec2{44, 0}), engine::Color4B(0, 0, 0, 255));
    ps->removeFromParent();
  }

  // Without a picture, a soft dot: bright in the middle, fading to nothing at its rim.
  ParticleSystem* ps = emitter({{"startSize", real(80)}});
  ps->setPosition(emitted);
  steps(6);
  engine::Frame frame;
  frame.resize(192, 256);
  engine::Renderer r;
  r.renderScene(scene_, frame, {768, 1024});
  EXPECT_GT(pixel(frame, emitted).r, 200);
  // 36 of the 40 units to the rim is nine tenths of the way out, where little brightness may be
  // left. No colour is set for this emitter, so both bounds depend on the default start colour.
  EXPECT_LT(pixel(frame, emitted + Vec2{36, 0}).r, 40);
}

}  // namespace
