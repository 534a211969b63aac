#pragma once
// Values the framework hands to commands by their type, registered once at
// start-up. A second registration of one type is a programming error.
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <typeindex>

namespace pelbrook {

class ManagedState {
 public:
  template <class T>
  void manage(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    if (!values_.emplace(std::type_index(typeid(T)), std::move(value)).second) {
      throw std::logic_error(std::string("state already managed: ") + typeid(T).name());
    }
  }

  template <class T>
  std::shared_ptr<T> get() const {
    std::lock_guard lock(mutex_);
    auto found = values_.find(std::type_index(typeid(T)));
    return found == values_.end() ? nullptr : std::static_pointer_cast<T>(found->second);
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace pelbrook
