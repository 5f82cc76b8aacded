#pragma once
// Registers the monetisation folder's component types and the methods content
// binds (the no-ads and restore buttons, the banner frame). Call once at start-up.
namespace game {

void RegisterMonetisationComponents();

}  // namespace game
