#pragma once
// `pellomar-edit FILE --set Component.field=value --run Component.Method`:
// the editing tool. It loads a template or scene without waking anything,
// sets the given fields, runs every component's OnValidate ("field edited")
// with Editing active, runs the named editor commands, and writes the file
// back. Any problem leaves the file untouched.
#include <ostream>
#include <string>
#include <vector>

namespace engine {

struct EditRequest {
  std::string file;
  // "Component.field=value" or "Path/To/Object:Component.field=value"; the
  // value is JSON, or plain text when it does not read as JSON.
  std::vector<std::string> sets;
  // "Component.Method" (a method registered for bound actions, no argument),
  // or "Path/To/Object:Component.Method".
  std::vector<std::string> runs;
  // Write here instead of over the file.
  std::string output;
};

// Returns the exit code (0 written, 1 refused).
int RunEdit(const EditRequest& request, std::ostream& out);

}  // namespace engine
