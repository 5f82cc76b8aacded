#pragma once
// The persistent store of progress: string keys, 32-bit signed values. Every
// write is durable when it returns, so the game never asks for a flush, except
// inside a batch: the writes of one event (a level's end, a purchase in the
// shop) reach the disk together when the outermost batch commits, or not at all.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace services {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual bool HasKey(std::string_view key) const = 0;
  // The stored value, or nothing when the key does not exist.
  virtual std::optional<int32_t> GetInt(std::string_view key) const = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void DeleteAll() = 0;
  // Every key with its value, batched writes included (a replay starts from a copy).
  virtual std::map<std::string, int32_t, std::less<>> Values() const = 0;
  // Batches nest; reads see batched values at once. A batch still open when the
  // store goes away (a crash, a quit) leaves the disk as it was before it.
  virtual void BeginBatch() = 0;
  virtual void CommitBatch() = 0;
  virtual int batchDepth() const = 0;
};

}  // namespace services
