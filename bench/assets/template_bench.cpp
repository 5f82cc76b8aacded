// A level-sized template: about 1,500 objects, among them 30 enemies of 25
// objects each whose controller lists its limbs by reference. Goals: a copy
// under 10 ms, reading and parsing the file from disk under 30 ms.
#include "engine/assets/assets_module.h"
#include "engine/assets/template.h"
#include "engine/log/log.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/world.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

using namespace engine;
using Json = nlohmann::ordered_json;

// One entry of BenchEnemy's limb list. The strings given to Field have to match the keys LevelText
// writes; bone and body are written there as object ids.
struct Limb {
  Ref<Transform> bone;
  Ref<GameObject> body;
  float mass = 1.0f;
  float drag = 0.1f;
  void VisitFields(FieldVisitor& v) {
    v.Field("bone", bone);
    v.Field("body", body);
    v.Field("mass", mass);
    v.Field("drag", drag);
  }
};

// The enemy's controller. Its registered name, its field keys and the method name "Kill" are
// repeated as plain strings in LevelText, so a rename has to be made in both places.
class BenchEnemy : public Behaviour {
  ENGINE_COMPONENT(BenchEnemy)

 public:
  float moveSpeed = 1.0f;
  int health = 3;
  std::string kind;
  std::vector<Limb> limbs;
  Ref<Transform> head;
  ActionList onDie;
  void VisitFields(FieldVisitor& v) override {
    v.Field("moveSpeed", moveSpeed);
    v.Field("health", health);
    v.Field("kind", kind);
    v.Field("limbs", limbs);
    v.Field("head", head);
    v.Field("onDie", onDie);
  }
  // Empty, because it exists to give each enemy's onDie entry a registered method to name.
  void Kill() {}
};

class BenchPart : public Component {
  ENGINE_COMPONENT(BenchPart)

 public:
  Vec3 size{1.0f};
  Vec4 color{1.0f};
  float friction = 0.5f;
  bool trigger = false;
  void VisitFields(FieldVisitor& v) override {
    v.Field("size", size);
    v.Field("color", color);
    v.Field("friction", friction);
    v.Field("trigger", trigger);
  }
};

// Builds one leaf object and uses up exactly one id, advancing the caller's counter. LevelText
// relies on this when it reads the counter just before a call to learn the id the part will get.
Json Part(int& id, const std::string& name, float x, float z) {
  Json fields = Json::object();
  fields["size"] = Json::array({1, 2, 0.5});
  fields["color"] = "#ff8000";
  fields["friction"] = 0.3;
  fields["trigger"] = false;
  Json part = Json::object();
  part["id"] = id++;
  part["name"] = name;
  part["position"] = Json::array({x, 0.0f, z});
  part["rotation"] = Json::array({0, 15, 0});
  part["components"] = Json::array({Json{{"type", "BenchPart"}, {"fields", fields}}});
  return part;
}

// 30 enemies x 25 objects + 750 props = 1,501 objects with the level root.
std::string LevelText() {
  // One counter numbers the whole document, so ids stay unique. The root takes 1, the first enemy
  // 2 and its bones 3 to 26, so the second enemy starts at 27. After 30 enemies 751 ids are used,
  // and the props take 752 to 1501.
  int id = 1;
  Json root = Json::object();
  root["id"] = id++;
  root["name"] = "Level";
  root["children"] = Json::array();
  for (int e = 0; e < 30; ++e) {
    const int enemyId = id++;
    Json enemy = Json::object();
    enemy["id"] = enemyId;
    enemy["name"] = fmt::format("Enemy {}", e);
    enemy["position"] = Json::array({0.0f, 0.0f, e * 4.0f});
    Json limbs = Json::array();
    Json bones = Json::array();
    int headId = 0;
    for (int b = 0; b < 24; ++b) {
      // Read before Part moves the counter on, so the limb below refers to this very bone.
      const int boneId = id;
      Json bone = Part(id, fmt::format("Bone {}", b), 0.1f * b, 0.0f);
      bones.push_back(bone);
      // The sixth bone serves as the head; for the first enemy that is id 8.
      if (b == 5) headId = boneId;
      Json limb = Json::object();
      limb["bone"] = boneId;
      limb["body"] = boneId;
      limb["mass"] = 1.5;
      limb["drag"] = 0.2;
      limbs.push_back(limb);
    }
    enemy["children"] = bones;
    Json fields = Json::object();
    fields["moveSpeed"] = 3.5;
    fields["health"] = 5;
    fields["kind"] = "runner";
    fields["limbs"] = limbs;
    fields["head"] = headId;
    fields["onDie"] = Json::array({Json{{"target", enemyId}, {"method", "Kill"}}});
    enemy["components"] = Json::array({Json{{"type", "BenchEnemy"}, {"fields", fields}}});
    root["children"].push_back(enemy);
  }
  for (int p = 0; p < 750; ++p) root["children"].push_back(Part(id, fmt::format("Prop {}", p), p * 0.5f, 10.0f));
  Json doc = Json::object();
  doc["format"] = 1;
  doc["root"] = root;
  return doc.dump(2);
}

struct Level {
  std::filesystem::path file;
  std::shared_ptr<Template> tmpl;
  // Registration comes before the load, since the file names both component types and the Kill
  // method.
  Level() {
    RegisterAssetLoaders();
    ComponentRegistry::Register<BenchEnemy>();
    ComponentRegistry::Register<BenchPart>();
    MethodRegistry::Add<BenchEnemy>("Kill", &BenchEnemy::Kill);
    file = std::filesystem::temp_directory_path() / "pellomar_bench_level.json";
    // The stream is a temporary, closed at the end of this statement, so the text is fully on disk
    // before LoadFile opens it.
    std::ofstream(file) << LevelText();
    LoadErrors errors;
    tmpl = Template::LoadFile(file, errors);
    for (const auto& l : errors.Lines()) fmt::print(stderr, "{}\n", l);
  }
};

// Built on first use and shared by both benchmarks, so the generated file is written once per
// process.
Level& TheLevel() {
  static Level level;
  return level;
}

void BM_CopyLevelTemplate(benchmark::State& state) {
  Level& level = TheLevel();
  if (!level.tmpl) return state.SkipWithError("level did not load");
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>();
    state.ResumeTiming();
    GameObject* copy = level.tmpl->Instantiate(*world);
    benchmark::DoNotOptimize(copy);
    // The world is destroyed while the clock is stopped. Left to the end of the scope, its
    // teardown would count as part of the copy.
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(level.tmpl->objectCount());
}
BENCHMARK(BM_CopyLevelTemplate)->Unit(benchmark::kMillisecond);

void BM_LoadLevelFromDisk(benchmark::State& state) {
  Level& level = TheLevel();
  for (auto _ : state) {
    // A fresh error list each time, so messages do not pile up across iterations.
    LoadErrors errors;
    auto t = Template::LoadFile(level.file, errors);
    benchmark::DoNotOptimize(t);
    if (!t) return state.SkipWithError("level did not load");
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(level.file));
}
BENCHMARK(BM_LoadLevelFromDisk)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
