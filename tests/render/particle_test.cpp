// Particle emitters: how many particles live when, one-shot cycles, the
// curves over a particle's life, world and local space, the content format
// and the bound methods. Stepped by hand unless a test says otherwise.
#include "engine/assets/assets_module.h"
#include "engine/assets/template.h"
#include "engine/assets/template_writer.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/particles/particle_components.h"
#include "engine/particles/particle_simulation.h"
#include "engine/particles/particle_system.h"
#include "engine/render/render_assets.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// Gives each test a world of its own with the asset loaders and components registered, and runs
// emitters in it without drawing. Make builds an emitter whose fields are set before it wakes,
// which matters because waking checks the settings and may start playing. Run then advances that
// one emitter by calling Simulate directly, so world time and the other emitters stand still.
// Tests of the frame loop call RunFrame on the world instead, and the content tests bring in
// templates and action lists.
struct Emitters {
  World world;

  Emitters() {
    RegisterAssetLoaders();
    RegisterRenderComponents();
    RegisterParticleComponents();
  }
  // An emitter whose fields `setup` chooses before it wakes.
  ParticleSystem* Make(const std::function<void(ParticleSystem&)>& setup, Vec3 at = Vec3(0.0f)) {
    // Waking waits for the end of this scope, after setup has run. Without it the emitter could
    // play with default values before setup changed them.
    World::Construction building(world);
    GameObject* go = world.CreateObject("Emitter");
    go->transform().SetPosition(at);
    auto* e = go->AddComponent<ParticleSystem>();
    setup(*e);
    return e;
  }
  // Steps of 1/16 s add up exactly in binary, so counts at a time are exact.
  static void Run(ParticleSystem& e, float seconds, float step = 0.0625f) {
    // The small margin prevents an extra step when the rounded sum ends just under the target. A
    // time that is no multiple of the step is overshot: 0.55 takes 9 steps and ends at 0.5625.
    // Zero seconds takes no step at all.
    for (float t = 0.0f; t < seconds - 1e-4f; t += step) e.Simulate(step);
  }
};

}  // namespace

TEST(ParticleCounts, RateBurstsLifetimeAndTheCapDecideHowManyLive) {
  struct Case {
    const char* what;
    float rate;
    std::vector<ParticleBurst> bursts;
    float lifetime;
    int maxParticles;
    float seconds;
    int expected;
  };
  // The times are chosen around the step of 0.0625. 0.4375 is 7 steps, one short of the burst at
  // 0.5, and 0.1875 is 3 steps, one short of the 0.25 lifetime. The steady case settles at 32 x
  // 0.25 = 8, and in the last case a burst of 50 is cut to the cap of 20.
  const Case cases[] = {
      {"a rate of 16 for half a second", 16, {}, 10, 1000, 0.5f, 8},
      {"a burst at the start goes when playing begins", 0, {{0.0f, 12}}, 10, 1000, 0.0f, 12},
      {"a later burst waits for its time", 0, {{0.5f, 7}}, 10, 1000, 0.4375f, 0},
      {"and goes once its time is reached", 0, {{0.5f, 7}}, 10, 1000, 0.5f, 7},
      {"particles live out their lifetime", 0, {{0.0f, 5}}, 0.25f, 1000, 0.1875f, 5},
      {"and die at its end", 0, {{0.0f, 5}}, 0.25f, 1000, 0.25f, 0},
      {"a steady rate keeps rate x lifetime alive", 32, {}, 0.25f, 1000, 0.75f, 8},
      {"never more than maxParticles", 100, {{0.0f, 50}}, 10, 20, 0.5f, 20},
  };
  for (const Case& c : cases) {
    Emitters f;
    ParticleSystem* e = f.Make([&](ParticleSystem& p) {
      // Longer than the longest run of 0.75 s, so no cycle comes round and fires a burst a second
      // time.
      p.duration = 5.0f;
      p.rateOverTime = c.rate;
      p.bursts = c.bursts;
      p.startLifetime = Vec2(c.lifetime);
      p.maxParticles = c.maxParticles;
    });
    // For the case of 0 seconds this does nothing, so its 12 particles must come from waking
    // alone.
    Emitters::Run(*e, c.seconds);
    EXPECT_EQ(e->particleCount(), c.expected) << c.what;
  }
}

TEST(ParticleCycles, OneShotEmitsOneCycleThenStopsAndDiesOut) {
  Emitters f;
  ParticleSystem* once = f.Make([](ParticleSystem& p) {
    p.looping = false;
    p.duration = 1.0f;
    p.rateOverTime = 10.0f;
    p.bursts = {{0.0f, 3}};
    p.startLifetime = Vec2(0.5f);
  });
  Emitters::Run(*once, 1.0f);
  EXPECT_FALSE(once->isEmitting()) << "the cycle is over";
  EXPECT_TRUE(once->isAlive()) << "the last particles are still flying";
  // The burst of 3 and the early particles have outlived their 0.5 s by now; what is left was
  // emitted in the second half of the cycle.
  const int left = once->particleCount();
  EXPECT_GT(left, 0);
  // Runs 0.5625 s, longer than the 0.5 s lifetime, so even a particle born at the very end of the
  // cycle is gone.
  Emitters::Run(*once, 0.55f);
  EXPECT_EQ(once->particleCount(), 0);
  EXPECT_FALSE(once->isAlive());

  // A looping emitter played as a one-shot ends after one cycle too, and a
  // burst at 0 goes again each time the cycle comes round while it loops.
  ParticleSystem* loop = f.Make([](ParticleSystem& p) {
    p.playOnAwake = false;
    p.duration = 0.5f;
    p.rateOverTime = 0.0f;
    p.bursts = {{0.0f, 4}};
    // Outlasts all the runs below, about 4.25 s together. Nothing dies, and the count is a running
    // total of what was emitted.
    p.startLifetime = Vec2(10.0f);
  });
  EXPECT_FALSE(loop->isEmitting()) << "not played on waking";
  loop->PlayOneShot();
  // Two seconds would hold four cycles of 0.5 s, so a count of 4 shows that just the first one
  // emitted.
  Emitters::Run(*loop, 2.0f);
  EXPECT_EQ(loop->particleCount(), 4);
  EXPECT_FALSE(loop->isEmitting());
  loop->Play();
  // Ends at 1.25 s, before the burst due at 1.5. Three bursts of 4 join the 4 particles already
  // there, which makes 16.
  Emitters::Run(*loop, 1.2f);
  EXPECT_EQ(loop->particleCount(), 4 + 4 * 3) << "at 0, 0.5 and 1.0";
  loop->Stop();
  Emitters::Run(*loop, 1.0f);
  EXPECT_EQ(loop->particleCount(), 16) << "stopped: no more bursts";
  loop->Emit(5);
  EXPECT_EQ(loop->particleCount(), 21) << "Emit works while stopped";
  loop->Clear();
  EXPECT_EQ(loop->particleCount(), 0);
}

TEST(ParticleLife, SizeAndColourFollowTheirCurvesOverTheLife) {
  Emitters f;
  ParticleSystem* e = f.Make([](ParticleSystem& p) {
    p.playOnAwake = false;
    p.startLifetime = Vec2(2.0f);
    p.startSize = Vec2(0.4f);
    p.startColor = p.startColorAlt = Vec4(1.0f, 1.0f, 1.0f, 0.5f);
    // The curve is a factor on the start size, running from 1 at birth to 3 at death, with time
    // given as a share of the life.
    p.sizeOverLifetime = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 3.0f);
    p.colorOverLifetime.colorKeys = {{Vec3(1, 0, 0), 0.0f}, {Vec3(0, 0, 1), 1.0f}};
    p.colorOverLifetime.alphaKeys = {{1.0f, 0.0f}, {0.0f, 1.0f}};
  });
  e->Emit(1);
  ASSERT_EQ(e->particleCount(), 1);
  EXPECT_NEAR(e->particles()[0].size, 0.4f, 1e-5f) << "born at the start size";
  struct Point {
    float at, size;
    Vec4 color;
  };
  // 0.5 s is a quarter of the 2 s life: size 0.4 x 1.5 = 0.6, red 0.75, blue 0.25, alpha 0.5 x
  // 0.75 = 0.375. 1.5 s is three quarters: size 0.4 x 2.5 = 1.0 and alpha 0.5 x 0.25 = 0.125.
  const Point points[] = {{0.5f, 0.6f, {0.75f, 0, 0.25f, 0.375f}}, {1.5f, 1.0f, {0.25f, 0, 0.75f, 0.125f}}};
  float now = 0.0f;
  for (const Point& p : points) {
    // Simulate takes a step, not a point in time, so the time already run is subtracted: 0.5
    // first, then 1.0.
    e->Simulate(p.at - now);
    now = p.at;
    const Particle& q = e->particles()[0];
    EXPECT_NEAR(q.size, p.size, 1e-4f) << "at " << p.at << " s";
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(q.color[c], p.color[c], 1e-4f) << "channel " << c << " at " << p.at;
  }
}

TEST(ParticleSpace, WorldParticlesStayBehindAndLocalOnesMoveWithTheObject) {
  Emitters f;
  auto setup = [](ParticleSpace space) {
    // Captures space by value because the returned function runs after the outer one has ended.
    return [space](ParticleSystem& p) {
      p.playOnAwake = false;
      p.simulationSpace = space;
      p.startSpeed = Vec2(0.0f);
      p.startLifetime = Vec2(10.0f);
    };
  };
  ParticleSystem* world = f.Make(setup(ParticleSpace::World), {1, 0, 0});
  ParticleSystem* local = f.Make(setup(ParticleSpace::Local), {1, 0, 0});
  world->Emit(1);
  local->Emit(1);
  // The move comes after the emission; done earlier, both particles would be born at x = 6 and the
  // two spaces could not be told apart.
  for (ParticleSystem* e : {world, local}) e->transform().SetPosition({6, 0, 0});
  world->Simulate(0.1f);
  local->Simulate(0.1f);
  EXPECT_NEAR(world->WorldPosition(world->particles()[0]).x, 1.0f, 1e-4f) << "left where it was emitted";
  EXPECT_NEAR(local->WorldPosition(local->particles()[0]).x, 6.0f, 1e-4f) << "carried along";

  // Gravity pulls down in the world whichever way the object is turned.
  for (ParticleSystem* e : {world, local}) {
    e->Clear();
    e->gravityModifier = 1.0f;
    e->transform().SetRotation(Euler(0, 0, 90));
    e->Emit(1);
    Emitters::Run(*e, 1.0f, 0.01f);
    // The local emitter's own position is subtracted and the world one's is not, so a straight
    // fall gives x = 0 for the first and x = 6 for the second.
    const Vec3 p = e->WorldPosition(e->particles()[0]) - e->transform().position() * (e == local ? 1.0f : 0.0f);
    // Falling from rest for 1 s covers 0.5 x 9.81 = 4.905; the tolerance leaves room for the error
    // of 0.01 s steps. Gravity applied along the turned object's axes would show up in x instead.
    EXPECT_NEAR(p.y, -0.5f * 9.81f, 0.2f) << (e == world ? "world" : "local");
    EXPECT_NEAR(p.x, e == world ? 6.0f : 0.0f, 1e-3f);
  }
}

TEST(ParticleSpace, EmissionStaysInsideTheConeAroundForward) {
  Emitters f;
  ParticleSystem* e = f.Make([](ParticleSystem& p) {
    p.playOnAwake = false;
    p.coneAngle = 30.0f;
    p.simulationSpace = ParticleSpace::World;  // velocities in the world, turned with the object
    p.startSpeed = Vec2(1.0f, 3.0f);
    p.startLifetime = Vec2(10.0f);
    p.maxParticles = 500;
  });
  e->transform().SetRotation(Euler(-90, 0, 0));  // forward turned straight up
  // The cap was set to 500 as well, so the whole batch is there to be measured.
  e->Emit(500);
  const float cosLimit = std::cos(30.0f * kDeg2Rad) - 1e-4f;
  // Holds the smallest cosine found, which belongs to the largest angle. With forward turned to
  // +y, d.y is the cosine of a particle's angle to the axis, and 1 means straight along it.
  float widest = 1.0f;
  for (const Particle& p : e->particles()) {
    const Vec3 d = glm::normalize(p.velocity);
    widest = std::min(widest, d.y);
    EXPECT_GE(glm::length(p.velocity), 1.0f - 1e-4f);
    EXPECT_LE(glm::length(p.velocity), 3.0f + 1e-4f);
  }
  EXPECT_GE(widest, cosLimit) << "no particle leaves outside the cone";
  // A smaller cosine is a wider angle, so at least one particle must lie more than 20 degrees out.
  EXPECT_LT(widest, std::cos(20.0f * kDeg2Rad)) << "the cone is used out to near its edge";
}

TEST(ParticleRuns, TheSameSeedRepeatsExactlyAndTheSharedSourceIsLeftAlone) {
  auto run = [] {
    Random::Global().Seed(7);
    Emitters f;
    ParticleSystem* e = f.Make([](ParticleSystem& p) {
      p.rateOverTime = 50.0f;
      p.coneAngle = 60.0f;
      p.radius = 0.2f;
      p.startSpeed = Vec2(1.0f, 4.0f);
      p.startSize = Vec2(0.1f, 0.3f);
      p.gravityModifier = 0.5f;
    });
    Emitters::Run(*e, 0.7f, 1.0f / 60.0f);
    std::vector<float> out;
    for (const Particle& p : e->particles()) out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.size});
    // The next shared number is drawn after the emitter has run, so a draw made by the emitter
    // would have shifted it.
    return std::make_pair(out, Random::Global().NextU32());
  };
  const auto a = run(), b = run();
  ASSERT_FALSE(a.first.empty());
  EXPECT_EQ(a.first, b.first) << "positions and sizes repeat bit for bit";
  // A fresh source with the same seed gives the number the shared one must still be waiting to
  // give.
  Random untouched(7);
  EXPECT_EQ(a.second, untouched.NextU32()) << "emitters draw from their own source";
}

TEST(ParticleRuns, TheWorldStepsEmittersOnScaledFrameTime) {
  Emitters f;
  ParticleSystem* e = f.Make([](ParticleSystem& p) {
    p.rateOverTime = 10.0f;
    p.startLifetime = Vec2(100.0f);
    p.duration = 100.0f;
  });
  f.world.time().SetTimeScale(0.5f);
  // 16 frames of 0.125 s are 2 s, and the scale of 0.5 makes that 1 s for the emitter. At a rate
  // of 10 this gives 10 particles, none of which ends within its 100 s lifetime.
  for (int i = 0; i < 16; ++i) f.world.RunFrame(0.125f);
  EXPECT_NEAR(e->cycleTime(), 1.0f, 1e-3f) << "two real seconds at half speed";
  EXPECT_EQ(e->particleCount(), 10);
  e->gameObject().SetActive(false);
  EXPECT_EQ(e->particleCount(), 0) << "switched off: its particles go";
  // Deactivating also takes the emitter off the simulation's list, so later frames do not step it.
  EXPECT_TRUE(f.world.GetSystem<ParticleSimulation>().emitters().empty());
}

TEST(ParticleContent, TheSettingsLoadFromATemplateAndWriteBackTheSame) {
  Emitters f;
  const char* kText = R"({
    "format": 1,
    "root": {"id": 1, "name": "Sparkle", "components": [
      {"type": "ParticleSystem", "fields": {
        "duration": 0.6, "looping": false, "playOnAwake": false,
        "startLifetime": [0.4, 0.9], "startSpeed": [2, 5], "startSize": [0.1, 0.25],
        "startColor": "#ffd040", "startColorAlt": "#fff0a0", "coneAngle": 70, "radius": 0.1,
        "rateOverTime": 0, "bursts": [{"time": 0, "count": 24}, {"time": 0.2, "count": 8}],
        "sizeOverLifetime": [[0, 1], [1, 0]],
        "colorOverLifetime": {"colors": [[0, "#ffffff"], [1, "#ff8000"]], "alphas": [[0, 1], [1, 0]]},
        "gravityModifier": 0.6, "drag": 1.5, "simulationSpace": "World", "maxParticles": 64,
        "additive": true, "seed": 9}}]}
  })";
  LoadErrors errors;
  auto t = Template::Parse(kText, "sparkle.json", "Assets/Sparkle", errors);
  ASSERT_TRUE(t) << ::testing::PrintToString(errors.Lines());
  GameObject* go = t->Instantiate(f.world);
  auto* e = go->GetComponent<ParticleSystem>();
  ASSERT_TRUE(e);
  EXPECT_FLOAT_EQ(e->duration, 0.6f);
  EXPECT_FALSE(e->looping);
  EXPECT_FALSE(e->playOnAwake);
  EXPECT_EQ(e->startLifetime, Vec2(0.4f, 0.9f));
  EXPECT_EQ(e->startSpeed, Vec2(2, 5));
  // Two hex digits make one channel: d0 is 208, and 208 / 255 is about 0.816.
  EXPECT_NEAR(e->startColor.g, 0xd0 / 255.0f, 1e-4f);
  ASSERT_EQ(e->bursts.size(), 2u);
  EXPECT_EQ(e->bursts[1].count, 8);
  // The curve's keys are pairs of time and value, so [1, 0] means size 0 at the end of the life.
  EXPECT_FLOAT_EQ(e->sizeOverLifetime.Evaluate(1.0f), 0.0f);
  EXPECT_NEAR(e->colorOverLifetime.Evaluate(1.0f).a, 0.0f, 1e-5f);
  EXPECT_EQ(e->simulationSpace, ParticleSpace::World);
  EXPECT_EQ(e->maxParticles, 64);
  EXPECT_TRUE(e->additive);
  EXPECT_EQ(e->seed, 9);
  EXPECT_EQ(e->particleCount(), 0) << "not played on waking";

  // Written back and read again, the copy carries the same settings.
  TemplateWriter::Ids ids;
  const std::string text = TemplateWriter::ToText(TemplateWriter::WriteTemplate(*go, ids));
  auto again = Template::Parse(text, "again.json", "Assets/Again", errors);
  ASSERT_TRUE(again) << text;
  TemplateWriter::Ids ids2;
  // Comparing the two texts covers whatever the writer puts out, including fields with no check of
  // their own above, such as drag.
  EXPECT_EQ(TemplateWriter::ToText(TemplateWriter::WriteTemplate(*again->Instantiate(f.world), ids2)), text);
}

TEST(ParticleContent, NonsenseSettingsAreReportedAndReplaced) {
  Emitters f;
  // Must exist before Make, because the settings are checked and reported while the emitter wakes
  // inside it.
  log::Capture capture;
  ParticleSystem* e = f.Make([](ParticleSystem& p) {
    p.duration = 0.0f;
    p.maxParticles = -3;
    p.startLifetime = Vec2(-1.0f);
    p.rateOverTime = -5.0f;
  });
  EXPECT_FLOAT_EQ(e->duration, 1.0f);
  EXPECT_EQ(e->maxParticles, 0);
  EXPECT_FLOAT_EQ(e->startLifetime.x, 1.0f);
  EXPECT_FLOAT_EQ(e->rateOverTime, 0.0f);
  // Four fields are wrong, so at least four lines are expected, and each must name the component
  // and its object so an author can find it.
  EXPECT_GE(capture.Lines().size(), 4u);
  for (const std::string& line : capture.Lines()) EXPECT_NE(line.find("ParticleSystem on \"Emitter\""), std::string::npos);
}

TEST(ParticleContent, AuthoredActionsPlayAndEmitThroughTheMethodRegistry) {
  Emitters f;
  ParticleSystem* e = f.Make([](ParticleSystem& p) {
    p.playOnAwake = false;
    p.looping = true;
    p.bursts = {{0.0f, 6}};
    p.rateOverTime = 0.0f;
  });
  ActionList list;
  list.actions.push_back({Ref<Object>(e), "PlayOneShot", {}});
  list.actions.push_back({Ref<Object>(e), "Emit", ActionArgument(3)});
  // The actions run in list order and take effect without a step: the one-shot's burst gives 6 and
  // Emit adds 3, which makes 9.
  list.Invoke();
  EXPECT_EQ(e->particleCount(), 9);
  EXPECT_TRUE(e->isEmitting());
  Emitters::Run(*e, 1.1f);
  EXPECT_FALSE(e->isEmitting()) << "played once although it loops";
  ActionList stop;
  stop.actions.push_back({Ref<Object>(e), "Play", {}});
  stop.actions.push_back({Ref<Object>(e), "Stop", {}});
  // Stop ends emission but leaves living particles, and those alone keep isAlive true, so Clear
  // has to follow it.
  stop.actions.push_back({Ref<Object>(e), "Clear", {}});
  stop.Invoke();
  EXPECT_FALSE(e->isAlive());
}
