#pragma once
// The error of a result, or "" when it succeeded: compared in tests, a
// success shows up as a failed comparison instead of a crash.
#include <expected>
#include <string>

namespace pelbrook {

template <class T>
std::string error_of(const std::expected<T, std::string>& result) {
  return result ? std::string() : result.error();
}

}  // namespace pelbrook
