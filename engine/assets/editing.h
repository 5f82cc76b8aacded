#pragma once
// Whether the editing tool is running. Editing-time components (collider
// rings, wall grids, coin rows ...) rebuild their generated children in
// OnValidate only while this is set, so a game that happens to call
// OnValidate never rebuilds content.
#include "engine/assets/placed_template.h"

namespace engine {

class Editing {
 public:
  static bool IsActive();
  static void SetActive(bool active);

  // Copies of templates made while editing (Template::Instantiate), so the
  // writer keeps them as placements. Reading them leaves out copies that have
  // since been destroyed; leaving the outermost scope forgets them.
  static void RecordPlacement(const PlacedCopy& copy);
  static PlacedCopies Placements();

  // Sets the flag for one scope.
  class Scope {
   public:
    Scope() : was_(IsActive()) { SetActive(true); }
    ~Scope() {
      SetActive(was_);
      if (!was_) ForgetPlacements();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    bool was_;
  };

 private:
  static void ForgetPlacements();
};

}  // namespace engine
