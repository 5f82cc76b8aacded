#pragma once
// The one way to refuse a bad value: one warning that names the object and the
// field, then the caller's safe fallback. Content and remote values come from
// outside the code, so a wrong one is reported and survived, never trusted.
//
//   if (!debug::Accept(mass > 0.0f, "Rigidbody on '{}': mass {} refused; keeping {}", name(), mass, mass_))
//     return;
//   debug::Replace(landingTime, landingTime > 0.0f, 10.0f, "TipController: landingTime {} is not positive; using 10 s",
//                  landingTime);
#include "engine/log/log.h"

#include <fmt/format.h>

#include <utility>

namespace engine::debug {

// True when `ok`; otherwise writes the warning and returns false, so the caller
// keeps what it had.
template <class... Args>
[[nodiscard]] bool Accept(bool ok, fmt::format_string<Args...> refusal, Args&&... args) {
  if (ok) return true;
  log::Warn(refusal, std::forward<Args>(args)...);
  return false;
}

// Leaves `field` alone when `ok`; otherwise writes the warning (formatted while
// the bad value is still in place) and puts the fallback there. Returns `ok`.
template <class T, class U, class... Args>
bool Replace(T& field, bool ok, U&& fallback, fmt::format_string<Args...> refusal, Args&&... args) {
  if (ok) return true;
  log::Warn(refusal, std::forward<Args>(args)...);
  field = std::forward<U>(fallback);
  return false;
}

}  // namespace engine::debug
