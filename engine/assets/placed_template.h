#pragma once
// A copy of one template placed inside another (a level's enemies, a row's
// bars): where the copy's root is and which template it came from. Templates
// keep these for their placements; editing keeps them for the copies its
// tools make, so the writer can write placements back as placements.
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class Template;

struct PlacedTemplate {
  GameObject* root = nullptr;
  std::shared_ptr<const Template> source;
  // Each prototype of `source` and its counterpart in the copy.
  std::unordered_map<const GameObject*, GameObject*> copyOf;
};

// A placed copy in a live world, as the writer needs it.
struct PlacedCopy {
  GameObject* root = nullptr;
  std::shared_ptr<const Template> source;
};
using PlacedCopies = std::vector<PlacedCopy>;

}  // namespace engine
