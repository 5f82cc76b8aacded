// The heaviest physics scene of the game: 30 ragdolls of 11 jointed limbs on
// a ground plane next to a wall of 100 loose pieces, stepped at 0.02 s.
// The same world runs twice, through our engine layer (drag, transform sync
// both ways, contact events with a stay callback on every limb) and on raw
// Bullet, and the summary prints both costs per step and their ratio. The
// goal is for the ragdolls standing apart; a pile of them is measured too.
#include "engine/app/headless_driver.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_box_collision.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr int kRagdolls = 30;
constexpr int kWallPieces = 100;
constexpr int kSteps = 150;  // three seconds: the fall, the impact and the settling

enum class Kind { Box, Sphere, Capsule };

struct Limb {
  const char* name;
  int parent;  // index of the limb it hangs from, -1 for the hips
  Kind kind;
  Vec3 size;   // box: full size; sphere: x = radius; capsule: x = radius, y = height
  int axis;    // capsule direction
  Vec3 position;  // relative to the ragdoll's root, standing
  float mass;
  Vec3 joint;     // joint point relative to the root
  Vec3 twist;     // twist axis
};

const Limb kLimbs[11] = {
    {"Hips", -1, Kind::Box, {0.35f, 0.2f, 0.2f}, 1, {0, 1.0f, 0}, 3.0f, {}, {}},
    {"Spine", 0, Kind::Box, {0.35f, 0.3f, 0.2f}, 1, {0, 1.27f, 0}, 3.0f, {0, 1.1f, 0}, {0, 1, 0}},
    {"Head", 1, Kind::Sphere, {0.12f, 0, 0}, 1, {0, 1.58f, 0}, 1.0f, {0, 1.44f, 0}, {0, 1, 0}},
    {"LeftArm", 1, Kind::Capsule, {0.06f, 0.32f, 0}, 0, {-0.35f, 1.36f, 0}, 1.0f, {-0.19f, 1.36f, 0}, {-1, 0, 0}},
    {"LeftForeArm", 3, Kind::Capsule, {0.05f, 0.3f, 0}, 0, {-0.67f, 1.36f, 0}, 0.7f, {-0.52f, 1.36f, 0}, {-1, 0, 0}},
    {"RightArm", 1, Kind::Capsule, {0.06f, 0.32f, 0}, 0, {0.35f, 1.36f, 0}, 1.0f, {0.19f, 1.36f, 0}, {1, 0, 0}},
    {"RightForeArm", 5, Kind::Capsule, {0.05f, 0.3f, 0}, 0, {0.67f, 1.36f, 0}, 0.7f, {0.52f, 1.36f, 0}, {1, 0, 0}},
    {"LeftLeg", 0, Kind::Capsule, {0.08f, 0.45f, 0}, 1, {-0.1f, 0.66f, 0}, 1.5f, {-0.1f, 0.89f, 0}, {0, -1, 0}},
    {"LeftShin", 7, Kind::Capsule, {0.07f, 0.42f, 0}, 1, {-0.1f, 0.22f, 0}, 1.0f, {-0.1f, 0.43f, 0}, {0, -1, 0}},
    {"RightLeg", 0, Kind::Capsule, {0.08f, 0.45f, 0}, 1, {0.1f, 0.66f, 0}, 1.5f, {0.1f, 0.89f, 0}, {0, -1, 0}},
    {"RightShin", 9, Kind::Capsule, {0.07f, 0.42f, 0}, 1, {0.1f, 0.22f, 0}, 1.0f, {0.1f, 0.43f, 0}, {0, -1, 0}},
};
constexpr float kTwist = 30.0f, kSwing1 = 40.0f, kSwing2 = 40.0f;
const Vec3 kSwingAxis{0, 0, 1};

// Apart: a crowd standing 2 m from each other, falling where they stand.
// Piled: dropped onto one spot, the way thrown bodies end up at a level's finish.
bool gPiled = false;
Vec3 RagdollOrigin(int i) {
  if (gPiled)
    return {static_cast<float>(i % 2) * 0.4f, 0.3f + static_cast<float>(i) * 0.35f, static_cast<float>(i % 3) * 0.3f};
  return {static_cast<float>(i % 6) * 2.0f - 5.0f, 0.8f, static_cast<float>(i / 6) * 2.0f};
}
Vec3 WallPiece(int i) { return {static_cast<float>(i % 10) * 0.52f - 2.6f, 0.25f + static_cast<float>(i / 10) * 0.5f, -3.0f}; }
const Vec3 kPieceSize{0.5f, 0.5f, 0.25f};

// --- through the engine layer ---

class StayCounter final : public Behaviour {
  ENGINE_COMPONENT(StayCounter)
 public:
  long stays = 0;
  void OnCollisionStay(const Collision& c) override { stays += static_cast<long>(c.contactCount()); }
};

void BuildEngineWorld(World& w) {
  GameObject* ground = w.CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
  for (int r = 0; r < kRagdolls; ++r) {
    const Vec3 origin = RagdollOrigin(r);
    std::vector<GameObject*> objects;
    for (const Limb& limb : kLimbs) {
      Transform* parent = limb.parent >= 0 ? &objects[static_cast<size_t>(limb.parent)]->transform() : nullptr;
      GameObject* go = w.CreateObject(limb.name, parent);
      go->transform().SetPosition(origin + limb.position);
      switch (limb.kind) {
        case Kind::Box: go->AddComponent<BoxCollider>()->SetSize(limb.size); break;
        case Kind::Sphere: go->AddComponent<SphereCollider>()->SetRadius(limb.size.x); break;
        case Kind::Capsule: {
          auto* c = go->AddComponent<CapsuleCollider>();
          c->SetRadius(limb.size.x);
          c->SetHeight(limb.size.y);
          c->SetDirection(limb.axis);
          break;
        }
      }
      auto* rb = go->AddComponent<Rigidbody>();
      rb->SetMass(limb.mass);
      go->AddComponent<StayCounter>();
      if (limb.parent >= 0) {
        auto* j = go->AddComponent<CharacterJoint>();
        j->SetAnchor(limb.joint - limb.position);
        j->SetAxis(limb.twist);
        j->SetSwingAxis(kSwingAxis);
        j->SetLowTwistLimit({-kTwist, 0, 0});
        j->SetHighTwistLimit({kTwist, 0, 0});
        j->SetSwing1Limit({kSwing1, 0, 0});
        j->SetSwing2Limit({kSwing2, 0, 0});
        j->SetConnectedBody(objects[static_cast<size_t>(limb.parent)]->GetComponent<Rigidbody>());
      }
      objects.push_back(go);
    }
  }
  for (int i = 0; i < kWallPieces; ++i) {
    GameObject* go = w.CreateObject("WallPart");
    go->transform().SetPosition(WallPiece(i));
    go->AddComponent<BoxCollider>()->SetSize(kPieceSize);
    go->AddComponent<Rigidbody>()->SetMass(2.0f);
  }
}

// --- raw Bullet ---

btMatrix3x3 Basis(const Vec3& twist, const Vec3& swing) {
  const Vec3 x = glm::normalize(twist);
  const Vec3 z = glm::normalize(swing - x * glm::dot(swing, x));
  const Vec3 y = glm::cross(z, x);
  return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

struct RawWorld {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;

  // `halfThickness`: the swept ball of continuous collision detection, as the
  // engine layer sets it for every body (half its thinnest part), so both
  // worlds do the same sweeps.
  btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, float mass, const Vec3& p, float halfThickness = 0.0f) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
    auto body = std::make_unique<btRigidBody>(info);
    body->setSleepingThresholds(0.1f, 0.1f);
    body->setDamping(0.0f, 0.05f);
    if (mass > 0 && halfThickness > 0) {
      body->setCcdMotionThreshold(halfThickness);
      body->setCcdSweptSphereRadius(halfThickness);
    }
    world.addRigidBody(body.get());
    shapes.push_back(std::move(shape));
    bodies.push_back(std::move(body));
    return bodies.back().get();
  }

  RawWorld() {
    // The engine layer's own narrowphase pair, so the ratio measures only the layer.
    engine::physics_detail::CapsuleBoxCollision::Register(dispatcher);
    world.getSolverInfo().m_numIterations = engine::PhysicsWorld::kSolverIterations;
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    Add(std::make_unique<btBoxShape>(btVector3(30, 0.5f, 30)), 0, {0, -0.5f, 0});
    for (int r = 0; r < kRagdolls; ++r) {
      const Vec3 origin = RagdollOrigin(r);
      std::vector<btRigidBody*> limbs;
      for (const Limb& limb : kLimbs) {
        std::unique_ptr<btCollisionShape> shape;
        float halfThickness = limb.size.x;
        if (limb.kind == Kind::Box) {
          shape = std::make_unique<btBoxShape>(btVector3(limb.size.x, limb.size.y, limb.size.z) * 0.5f);
          halfThickness = 0.5f * std::min({limb.size.x, limb.size.y, limb.size.z});
        } else if (limb.kind == Kind::Sphere) {
          shape = std::make_unique<btSphereShape>(limb.size.x);
        } else {
          const float seg = limb.size.y - 2 * limb.size.x;
          if (limb.axis == 0)
            shape = std::make_unique<btCapsuleShapeX>(limb.size.x, seg);
          else
            shape = std::make_unique<btCapsuleShape>(limb.size.x, seg);
        }
        btRigidBody* body = Add(std::move(shape), limb.mass, origin + limb.position, halfThickness);
        if (limb.parent >= 0) {
          const Limb& parent = kLimbs[limb.parent];
          const btMatrix3x3 basis = Basis(limb.twist, kSwingAxis);
          const Vec3 a = limb.joint - limb.position, b = limb.joint - parent.position;
          auto cone = std::make_unique<btConeTwistConstraint>(*body, *limbs[static_cast<size_t>(limb.parent)],
                                                              btTransform(basis, btVector3(a.x, a.y, a.z)),
                                                              btTransform(basis, btVector3(b.x, b.y, b.z)));
          cone->setLimit(kSwing1 * kDeg2Rad, kSwing2 * kDeg2Rad, kTwist * kDeg2Rad);
          world.addConstraint(cone.get(), true);
          joints.push_back(std::move(cone));
        }
        limbs.push_back(body);
      }
    }
    for (int i = 0; i < kWallPieces; ++i)
      Add(std::make_unique<btBoxShape>(btVector3(kPieceSize.x, kPieceSize.y, kPieceSize.z) * 0.5f), 2.0f,
          WallPiece(i), 0.5f * std::min({kPieceSize.x, kPieceSize.y, kPieceSize.z}));
  }
  ~RawWorld() {
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
};

// Cost of one step in milliseconds: the mean over a run, the best run kept,
// since other work on a shared machine only ever adds time. [0] apart, [1] piled.
double gEngineMs[2] = {0, 0}, gRawMs[2] = {0, 0};
double gWorstJointGap[2] = {0, 0};

template <class Clock = std::chrono::steady_clock>
double Ms(typename Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void Keep(double& best, double run) { best = best > 0 ? std::min(best, run) : run; }

// The first world a program builds pays one-off costs (the allocator growing,
// memory touched for the first time, Bullet's pools) that a game pays once at
// start; one untimed run of each side keeps them out of a step's figure.
void WarmUpEngine() {
  HeadlessDriver driver;
  driver.time().SetFixedDeltaTime(kStep);
  BuildEngineWorld(driver.world());
  for (int i = 0; i <= kSteps; ++i) driver.Step(kStep);
}

void WarmUpRaw() {
  RawWorld raw;
  for (int i = 0; i <= kSteps; ++i) raw.world.stepSimulation(kStep, 0, kStep);
}

void BM_RagdollStepEngine(benchmark::State& state) {
  gPiled = state.range(0) == 1;
  WarmUpEngine();
  double total = 0;
  long runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto driver = std::make_unique<HeadlessDriver>();
    driver->time().SetFixedDeltaTime(kStep);
    BuildEngineWorld(driver->world());
    driver->Step(kStep);  // joins every body before timing starts
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) driver->Step(kStep);
    const double run = Ms(std::chrono::steady_clock::now() - start);
    total += run;
    ++runs;
    Keep(gEngineMs[gPiled], run / kSteps);
    state.PauseTiming();
    long stays = 0;
    for (auto* c : driver->world().FindObjectsOfType<StayCounter>()) stays += c->stays;
    // The ragdolls must still be in one piece for the figure to mean anything.
    double worst = 0;
    for (auto* j : driver->world().FindObjectsOfType<CharacterJoint>()) {
      const Vec3 a = j->transform().TransformPoint(j->anchor());
      const Vec3 b = j->connectedBody()->transform().TransformPoint(j->connectedAnchor());
      worst = std::max(worst, static_cast<double>(glm::length(a - b)));
    }
    gWorstJointGap[gPiled] = std::max(gWorstJointGap[gPiled], worst);
    benchmark::DoNotOptimize(stays);
    state.counters["contact_points_per_step"] = static_cast<double>(stays) / kSteps;
    driver.reset();
    state.ResumeTiming();
  }
  state.counters["ms_per_step"] = total / static_cast<double>(runs * kSteps);
}

void BM_RagdollStepRawBullet(benchmark::State& state) {
  gPiled = state.range(0) == 1;
  WarmUpRaw();
  double total = 0;
  long runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto raw = std::make_unique<RawWorld>();
    raw->world.stepSimulation(kStep, 0, kStep);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) raw->world.stepSimulation(kStep, 0, kStep);
    const double run = Ms(std::chrono::steady_clock::now() - start);
    total += run;
    ++runs;
    Keep(gRawMs[gPiled], run / kSteps);
    state.PauseTiming();
    raw.reset();
    state.ResumeTiming();
  }
  state.counters["ms_per_step"] = total / static_cast<double>(runs * kSteps);
}

// Interleaved, so that a burst of load elsewhere falls on both sides alike.
// The argument is the layout: 0 apart (the measured goal), 1 piled.
BENCHMARK(BM_RagdollStepEngine)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RagdollStepRawBullet)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RagdollStepEngine)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RagdollStepRawBullet)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RagdollStepEngine)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RagdollStepRawBullet)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("ragdoll world, %d ragdolls x 11 bodies + %d wall pieces, %.2f s steps\n", kRagdolls, kWallPieces,
              static_cast<double>(kStep));
  const char* names[2] = {"apart", "piled"};
  for (int layout = 0; layout < 2; ++layout) {
    const double engine = gEngineMs[layout], raw = gRawMs[layout];
    if (!(engine > 0 && raw > 0)) continue;
    const double ratio = engine / raw;
    std::printf("%s:\n", names[layout]);
    std::printf("  engine layer: %.3f ms per step (best run)\n", engine);
    std::printf("  raw Bullet:   %.3f ms per step (best run)\n", raw);
    // Their goals are in bench/goals.json, judged by bench/run.sh.
    std::printf("  ratio:        %.3f\n", ratio);
    std::printf("  widest joint gap after the run: %.4f m\n", gWorstJointGap[layout]);
  }
  return 0;
}
