#include "engine/animation/humanoid_rig.h"

#include "engine/scene/world.h"

#include <string>

namespace engine::humanoid {

Transform* BuildSkeleton(World& world, Transform& figure) {
  // kBones lists parents before children, so each parent path already exists.
  for (const BoneInfo& b : kBones) {
    const std::string path(b.path);
    const size_t slash = path.rfind('/');
    Transform* parent = slash == std::string::npos ? &figure : figure.Find(path.substr(0, slash));
    GameObject* go = world.CreateObject(std::string(b.name), parent);
    go->transform().SetLocalPosition(b.rest);
  }
  return figure.Find("Hips");
}

}  // namespace engine::humanoid
