#pragma once
// The play report of a headless run: one entry per level played and every
// event count, as {"levels": [...], "zones": [...], "counts": {...}}; "zones"
// sums the levels by zone: played, won, falls, first tries, first tries won
// and first tries won without a fall.
#include "game/app/game_app.h"

#include <string>
#include <vector>

namespace game {

// The report as JSON text, counts taken from PlayCounter now.
std::string FormatPlayReport(const std::vector<LevelResult>& levels);
// Writes it beside `path` first and then moves it into place, so a reader never
// sees half a report; false (with the reason in `error`) if it cannot be written.
bool WritePlayReport(const std::string& path, const std::vector<LevelResult>& levels, std::string* error);

}  // namespace game
