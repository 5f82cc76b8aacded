#pragma once
// Template files read and parsed ahead of need on worker threads, so that the
// frame that loads one only builds its prototypes. The game names the files
// it expects to load next (the next level, the level being played for a
// retry); Template::LoadFile takes a document from here when there is one for
// its file, waiting for it if it is still being read, and reads the file
// itself otherwise. A document whose file has been edited since it was read
// is thrown away and the file read again, so a hand edit is always picked up.
//
// The workers only read a file and parse its JSON into a document of their
// own: no world, component or resource cache is touched off the main thread.
#include "engine/assets/template_document.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class TemplateReadAhead {
 public:
  // Starts reading these templates (resource paths, "Assets/Levels/Level 2")
  // unless they are read or being read already; what was read ahead for any
  // other file is dropped.
  static void Expect(const std::vector<std::string>& resourcePaths);
  // The document read ahead for `file`, waited for if still being read, and
  // given up by the store; null when none was expected, it did not parse, or
  // the file changed since it was read.
  static std::shared_ptr<const TemplateDocument> Take(const std::filesystem::path& file);
  // Drops everything, waiting for reads in progress.
  static void Clear();

  // Files expected and not taken yet (being read or read).
  static size_t pending();
  // Loads that used a document read ahead, since the program started.
  static size_t used();
};

}  // namespace engine
