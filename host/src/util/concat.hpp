#pragma once
// Builds a text from pieces (this compiler's library has no std::format).
// Booleans come out as "true"/"false"; numbers in their shortest decimal form.
#include <sstream>
#include <string>

namespace pelbrook {

template <class... Parts>
std::string concat(const Parts&... parts) {
  std::ostringstream out;
  out << std::boolalpha;
  (out << ... << parts);
  return out.str();
}

}  // namespace pelbrook
