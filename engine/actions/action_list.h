#pragma once
// Bound action lists: authored lists of (target, method, optional argument)
// that buttons, animation events, death events and triggers run, plus
// listeners added from code. Methods are found by name through the
// MethodRegistry of the target's component type.
#include "engine/scene/object.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class GameObject;
class Component;

using ActionArgument = std::variant<std::monostate, int, float, bool, std::string, Ref<Object>>;

enum class ArgumentKind { None, Int, Float, Bool, Text, Object };

struct BoundAction {
  Ref<Object> target;  // a component, or an object (for "SetActive")
  std::string method;
  ActionArgument argument;
};

class ActionList {
 public:
  std::vector<BoundAction> actions;

  // Runs the bound actions in binding order, then the listeners. Targets that
  // have been destroyed are skipped.
  void Invoke() const;
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  bool empty() const { return actions.empty() && listeners_.empty(); }

 private:
  std::vector<std::function<void()>> listeners_;
};

// The methods content may bind, per component type name.
class MethodRegistry {
 public:
  using Invoker = std::function<void(Object& target, const ActionArgument& argument)>;
  struct Method {
    ArgumentKind kind;
    Invoker invoke;
  };

  static void Register(const std::string& typeName, const std::string& method, ArgumentKind kind, Invoker fn);
  static const Method* Find(const std::string& typeName, const std::string& method);
  // Finds the method for a live target (component type, or the object's own methods).
  static const Method* FindFor(const Object& target, const std::string& method);

  template <class T>
  static void Add(const std::string& name, void (T::*fn)()) {
    Register(T::StaticTypeName(), name, ArgumentKind::None, [fn](Object& o, const ActionArgument&) {
      (static_cast<T&>(o).*fn)();
    });
  }
  template <class T>
  static void Add(const std::string& name, void (T::*fn)(int)) {
    Register(T::StaticTypeName(), name, ArgumentKind::Int, [fn](Object& o, const ActionArgument& a) {
      (static_cast<T&>(o).*fn)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
    });
  }
  template <class T>
  static void Add(const std::string& name, void (T::*fn)(float)) {
    Register(T::StaticTypeName(), name, ArgumentKind::Float, [fn](Object& o, const ActionArgument& a) {
      (static_cast<T&>(o).*fn)(std::holds_alternative<float>(a) ? std::get<float>(a) : 0.0f);
    });
  }
  template <class T>
  static void Add(const std::string& name, void (T::*fn)(bool)) {
    Register(T::StaticTypeName(), name, ArgumentKind::Bool, [fn](Object& o, const ActionArgument& a) {
      (static_cast<T&>(o).*fn)(std::holds_alternative<bool>(a) && std::get<bool>(a));
    });
  }
  template <class T>
  static void Add(const std::string& name, void (T::*fn)(const std::string&)) {
    Register(T::StaticTypeName(), name, ArgumentKind::Text, [fn](Object& o, const ActionArgument& a) {
      static const std::string empty;
      (static_cast<T&>(o).*fn)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : empty);
    });
  }
  template <class T, class U>
  static void Add(const std::string& name, void (T::*fn)(U*)) {
    Register(T::StaticTypeName(), name, ArgumentKind::Object, [fn](Object& o, const ActionArgument& a) {
      U* arg = nullptr;
      if (std::holds_alternative<Ref<Object>>(a)) arg = dynamic_cast<U*>(std::get<Ref<Object>>(a).get());
      (static_cast<T&>(o).*fn)(arg);
    });
  }
};

}  // namespace engine
