#pragma once
// Objects the page refers to by number (a loaded store, a found update):
// ids count up from 1 and are never reused while the program runs.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "util/concat.hpp"

namespace pelbrook {

template <class T>
class ResourceTable {
 public:
  std::uint64_t add(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    const std::uint64_t id = next_++;
    entries_.emplace(id, std::move(value));
    return id;
  }

  std::shared_ptr<T> find(std::uint64_t id) const {
    std::lock_guard lock(mutex_);
    auto found = entries_.find(id);
    return found == entries_.end() ? nullptr : found->second;
  }

  // Forgets an object the page is done with; its id stays unused.
  void remove(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    entries_.erase(id);
  }

  // The first id whose object satisfies `match`, or 0.
  template <class Match>
  std::uint64_t find_id(Match match) const {
    std::lock_guard lock(mutex_);
    for (const auto& [id, value] : entries_) {
      if (match(*value)) return id;
    }
    return 0;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::uint64_t, std::shared_ptr<T>> entries_;
  std::uint64_t next_ = 1;
};

inline std::string invalid_resource_text(std::uint64_t id) { return concat("resource id ", id, " is invalid"); }

}  // namespace pelbrook
