/*
 * Lets tests check callback order by comparing strings of the form "label.Callback", such as
 * "a.Awake". The owner of the journal must keep it alive as long as the probe can still report,
 * which includes OnDestroy.
 */
#pragma once
// A behaviour that writes every callback it gets into a shared journal.
#include "engine/scene/world.h"

#include <string>
#include <vector>

namespace test {

using Journal = std::vector<std::string>;

class Probe : public engine::Behaviour {
  ENGINE_COMPONENT(Probe)
 public:
  Journal* journal = nullptr;
  std::string label = "p";
  int fieldSetBeforeAwake = 0;
  // Starts at -1 so that an Awake which saw the default 0 differs from no Awake.
  int seenInAwake = -1;

  void Awake() override {
    seenInAwake = fieldSetBeforeAwake;
    Note("Awake");
  }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDestroy() override { Note("OnDestroy"); }

  // Without a journal the callback is silently dropped.
  void Note(const std::string& what) {
    if (journal) journal->push_back(label + "." + what);
  }
};

inline int Count(const Journal& j, const std::string& entry) {
  int n = 0;
  for (const auto& e : j) n += e == entry;
  return n;
}

}  // namespace test
