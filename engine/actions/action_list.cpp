/*
 * Runs authored (target, method) bindings by looking each method up in one table shared by the
 * whole process, then calls the listeners added from code. Registration fills the table under a
 * type name and method name; Invoke asks FindFor for the entry that fits the live target and
 * passes it the stored argument. A type's methods therefore have to be registered before a list
 * that names them is invoked.
 */
#include "engine/actions/action_list.h"

#include "engine/debug/guard.h"
#include "engine/scene/game_object.h"

#include <map>
#include <utility>

namespace engine {
namespace {

using Table = std::map<std::pair<std::string, std::string>, MethodRegistry::Method, std::less<>>;

Table& Methods() {
  // Built on first use, so registering from another source file's static initialiser works
  // whatever the initialisation order.
  static Table table = [] {
    Table t;
    // Every object can be shown and hidden from content.
    t[{"GameObject", "SetActive"}] = {ArgumentKind::Bool, [](Object& o, const ActionArgument& a) {
                                        // An argument that is missing or not a bool counts as
                                        // false and hides the object.
                                        static_cast<GameObject&>(o).SetActive(std::holds_alternative<bool>(a) &&
                                                                              std::get<bool>(a));
                                      }};
    return t;
  }();
  return table;
}

}  // namespace

void MethodRegistry::Register(const std::string& typeName, const std::string& method, ArgumentKind kind,
                              Invoker fn) {
  // Registering the same pair again replaces the entry in place. Map nodes do not move, so
  // pointers returned by Find survive later registrations.
  Methods()[{typeName, method}] = {kind, std::move(fn)};
}

const MethodRegistry::Method* MethodRegistry::Find(const std::string& typeName, const std::string& method) {
  auto& t = Methods();
  auto it = t.find(std::make_pair(typeName, method));
  return it == t.end() ? nullptr : &it->second;
}

const MethodRegistry::Method* MethodRegistry::FindFor(const Object& target, const std::string& method) {
  if (dynamic_cast<const GameObject*>(&target)) return Find("GameObject", method);
  if (auto* c = dynamic_cast<const Component*>(&target)) return Find(c->TypeName(), method);
  return nullptr;
}

void ActionList::Invoke() const {
  // Copies taken up front: an action may edit this list, or destroy its owner
  // and with it this list, while it runs.
  const auto bound = actions;
  const auto listeners = listeners_;
  for (const BoundAction& a : bound) {
    Object* target = a.target.get();
    if (!target) continue;
    const MethodRegistry::Method* m = MethodRegistry::FindFor(*target, a.method);
    if (!debug::Accept(m != nullptr, "bound action '{}' has no such method on its target", a.method)) continue;
    m->invoke(*target, a.argument);
  }
  for (const auto& l : listeners) l();
}

}  // namespace engine
