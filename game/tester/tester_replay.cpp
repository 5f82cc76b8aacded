// The panel's "save replay": the session so far, as a file to attach to a report.
#include "engine/log/log.h"
#include "engine/ui/text.h"
#include "game/replay/session_recorder.h"
#include "game/tester/brusk_panel_controller.h"

#include <fmt/format.h>

namespace game {

void BruskPanelController::OnPressSaveReplay() {
  ClearRefusal();
  SessionRecorder* recorder = SessionRecorder::Current();
  std::filesystem::path where;
  // Preset for the case of no recorder, where the || below skips SaveToDataFolder and nothing else
  // would fill in a reason.
  std::string error = "this run keeps no recording";
  if (!recorder || !recorder->SaveToDataFolder(&where, &error)) {
    Refuse(fmt::format("OnPressSaveReplay: the replay was not saved: {}", error));
    // The label is rewritten on failure too, so an earlier "SAVED" does not stay up after a failed
    // try.
    if (engine::GameObject* note = replayNote.get())
      if (auto* text = note->GetComponent<engine::Text>()) text->text = "NOT SAVED";
    return;
  }
  engine::log::Info("tester: replay saved to {}", where.string());
  // The label has just the file name; the log line above has the whole of `where`.
  if (engine::GameObject* note = replayNote.get())
    if (auto* text = note->GetComponent<engine::Text>()) text->text = "SAVED " + where.filename().string();
}

}  // namespace game
