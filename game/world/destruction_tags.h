#pragma once
// Which tags break what: the gameplay manager's three lists, read on contact.
// Without a manager in the scene the obstacle list keeps its defaults and the
// glass and wall lists are empty, so nothing of those kinds breaks.
#include <string_view>

namespace engine {
class GameObject;
}  // namespace engine

namespace game::destruction {

enum class List { Obstacle, Glass, Wall };

// Whether `other`'s tag is in the list.
bool Breaks(List list, const engine::GameObject& other);

}  // namespace game::destruction
