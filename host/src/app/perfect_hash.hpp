#pragma once
// The perfect hash of the embedded front-end table, shared by the build-time
// generator and the lookup: one seeded 64-bit hash of the key gives a bucket
// and two values that, with the bucket's pair of displacements, pick exactly
// one slot. A lookup hashes once and compares one entry.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pelbrook::phf {

struct Hashes {
  std::uint32_t g, f1, f2;
};

struct Displacement {
  std::uint32_t d1, d2;
};

constexpr std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

constexpr Hashes hash(std::string_view key, std::uint64_t seed) {
  std::uint64_t h = 0xcbf29ce484222325ULL ^ seed;
  for (unsigned char c : key) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  const std::uint64_t a = mix(h);
  const std::uint64_t b = mix(a ^ 0x9e3779b97f4a7c15ULL);
  return {static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)};
}

constexpr std::uint32_t slot(const Hashes& h, Displacement d, std::uint32_t count) {
  return static_cast<std::uint32_t>(
      (static_cast<std::uint64_t>(h.f1) + static_cast<std::uint64_t>(d.d1) * h.f2 + d.d2) % count);
}

inline constexpr std::size_t kBuckets = 16;

}  // namespace pelbrook::phf
