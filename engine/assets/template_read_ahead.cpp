#include "engine/assets/template_read_ahead.h"

#include "engine/assets/resources.h"

#include <future>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

namespace engine {
namespace {

using Pending = std::shared_future<std::shared_ptr<const TemplateDocument>>;

// Only the main thread calls in; the lock keeps the map sound all the same.
struct Store {
  std::mutex mutex;
  std::map<std::string, Pending> byFile;
  size_t used = 0;
};

Store& ReadAheads() {
  static Store store;
  return store;
}

std::string KeyOf(const std::filesystem::path& file) { return file.lexically_normal().generic_string(); }

}  // namespace

void TemplateReadAhead::Expect(const std::vector<std::string>& resourcePaths) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A page built without threads has no worker to read on (waiting for one would hang the page):
  // each file is read when it is loaded, as without reading ahead.
  (void)resourcePaths;
  return;
#endif
  std::map<std::string, Pending> keep;
  std::map<std::string, Pending> dropped;
  {
    std::lock_guard lock(ReadAheads().mutex);
    for (const std::string& path : resourcePaths) {
      const std::filesystem::path file = Resources::FileFor(path, ".json");
      if (file.empty()) continue;
      const std::string key = KeyOf(file);
      if (keep.count(key)) continue;
      if (auto it = ReadAheads().byFile.find(key); it != ReadAheads().byFile.end()) {
        keep.emplace(key, std::move(it->second));
        ReadAheads().byFile.erase(it);
        continue;
      }
      try {
        keep.emplace(key, std::async(std::launch::async, [file] { return TemplateDocument::Read(file); }).share());
      } catch (const std::system_error&) {
        // No thread to be had: the file is read when it is loaded, as without reading ahead.
      }
    }
    dropped.swap(ReadAheads().byFile);
    ReadAheads().byFile.swap(keep);
  }
  // Dropped reads still in progress are waited for here, outside the lock.
  dropped.clear();
}

std::shared_ptr<const TemplateDocument> TemplateReadAhead::Take(const std::filesystem::path& file) {
  Pending pending;
  {
    std::lock_guard lock(ReadAheads().mutex);
    if (ReadAheads().byFile.empty()) return nullptr;
    auto it = ReadAheads().byFile.find(KeyOf(file));
    if (it == ReadAheads().byFile.end()) return nullptr;
    pending = std::move(it->second);
    ReadAheads().byFile.erase(it);
  }
  std::shared_ptr<const TemplateDocument> doc = pending.get();
  if (!doc || !doc->ok() || !doc->StillCurrent()) return nullptr;
  std::lock_guard lock(ReadAheads().mutex);
  ++ReadAheads().used;
  return doc;
}

void TemplateReadAhead::Clear() {
  std::map<std::string, Pending> dropped;
  {
    std::lock_guard lock(ReadAheads().mutex);
    dropped.swap(ReadAheads().byFile);
  }
}

size_t TemplateReadAhead::pending() {
  std::lock_guard lock(ReadAheads().mutex);
  return ReadAheads().byFile.size();
}

size_t TemplateReadAhead::used() {
  std::lock_guard lock(ReadAheads().mutex);
  return ReadAheads().used;
}

}  // namespace engine
