#pragma once
// Whether the editing tool is running. Editing-time components (collider
// rings, wall grids, coin rows ...) rebuild their generated children in
// OnValidate only while this is set, so a game that happens to call
// OnValidate never rebuilds content.
namespace engine {

class Editing {
 public:
  static bool IsActive();
  static void SetActive(bool active);

  // Sets the flag for one scope.
  class Scope {
   public:
    Scope() : was_(IsActive()) { SetActive(true); }
    ~Scope() { SetActive(was_); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    bool was_;
  };
};

}  // namespace engine
