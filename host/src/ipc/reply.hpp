#pragma once
// The one answer a page call receives. Implementations hop to whichever thread
// the web view needs; callers may reply from any thread, exactly once.
#include <string>

namespace pelbrook {

class Reply {
 public:
  virtual ~Reply() = default;
  // `json_text` is the compact JSON of the success value.
  virtual void resolve(std::string json_text) = 0;
  // `message` is the error text itself; the page receives it as a string.
  virtual void reject(std::string message) = 0;
};

}  // namespace pelbrook
