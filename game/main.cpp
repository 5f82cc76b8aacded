// pellomar: for now this prints what the game will be; the playable game with
// its headless autoplay arrives as the subsystems land.
#include <cstdio>

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::puts(
      "Pellomar - a 3D action game for phones.\n"
      "Your runner carries a long pole: drag to aim it, knock ragdoll enemies about,\n"
      "skewer them at the finish and throw them down the track.\n"
      "The engine core is in place; the playable game is on its way.");
  return 0;
}
