#pragma once
// Listeners of one service notice. Adding returns an id for removal; a listener
// removed while a notice is being delivered is not called after its removal.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace services {

using ListenerId = uint64_t;

template <class... Args>
class ListenerList {
 public:
  ListenerId Add(std::function<void(Args...)> listener) {
    ListenerId id = ++lastId_;
    entries_.push_back({id, std::make_shared<std::function<void(Args...)>>(std::move(listener))});
    return id;
  }
  void Remove(ListenerId id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }

  // In the order the listeners were added.
  void Notify(Args... args) {
    std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot) {
      bool present = false;
      for (const Entry& now : entries_) present = present || now.id == e.id;
      if (present) (*e.call)(args...);
    }
  }

 private:
  struct Entry {
    ListenerId id;
    std::shared_ptr<std::function<void(Args...)>> call;
  };
  std::vector<Entry> entries_;
  ListenerId lastId_ = 0;
};

}  // namespace services
