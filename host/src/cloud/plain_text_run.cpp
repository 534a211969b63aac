/*
 * Steps over blocks of sixteen bytes while none holds a stop, then finishes byte by byte. Without
 * SSE2 the byte loop does all the work, with the same result.
 */
#include "cloud/plain_text_run.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pelbrook {
namespace {

bool is_plain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

}  // namespace

const unsigned char* skip_plain_text(const unsigned char* at, const unsigned char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i space = _mm_set1_epi8(0x20);
  // Each load reads sixteen bytes, so a shorter rest is left to the byte loop.
  while (end - at >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // As signed bytes, the control characters and every byte from 0x80 up are below a space.
    const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                                       _mm_cmplt_epi8(bytes, space));
    // Bit i stands for byte i, so the lowest set bit is the first stop: a mask of 0x48 gives at +
    // 3. A zero mask must not reach __builtin_ctz, whose result is then undefined.
    if (const int mask = _mm_movemask_epi8(stops)) return at + __builtin_ctz(static_cast<unsigned>(mask));
    at += 16;
  }
#endif
  while (at < end && is_plain(*at)) ++at;
  return at;
}

}  // namespace pelbrook
