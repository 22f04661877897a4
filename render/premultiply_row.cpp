#include "render/premultiply_row.h"

#include "render/avx2_paths.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Every sample c under alpha a becomes c a / 255 rounded as qPremultiply rounds it,
// (c a + (c a >> 8) + 128) >> 8; alpha itself, taken times 255 the same way, stays what it is.

namespace {

#ifdef __SSE2__
// Two RGBA pixels in 16-bit lanes premultiplied and laid out as QRgb (blue first in memory).
__m128i PremultiplyTwo(__m128i rgba) {
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(rgba, 0xFF), 0xFF);
  const __m128i product = _mm_mullo_epi16(rgba, alpha);
  const __m128i rounded =
      _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(product, _mm_srli_epi16(product, 8)), _mm_set1_epi16(0x80)), 8);
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i premultiplied = _mm_or_si128(_mm_and_si128(alphaLanes, rgba), _mm_andnot_si128(alphaLanes, rounded));
  constexpr int kBlueFirst = 3 << 6 | 0 << 4 | 1 << 2 | 2;  // lanes 2, 1, 0, 3
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(premultiplied, kBlueFirst), kBlueFirst);
}

int PremultiplyFourAtATime(const std::uint8_t* in, QRgb* out, int width) {
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
    const __m128i low = PremultiplyTwo(_mm_unpacklo_epi8(four, _mm_setzero_si128()));
    const __m128i high = PremultiplyTwo(_mm_unpackhi_epi8(four, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(low, high));
  }
  return x;
}
#endif

#ifdef ROTAMARK_AVX2_PATHS
__attribute__((target("avx2"))) __m256i Premultiplied(__m256i samples, __m256i factors) {
  const __m256i product = _mm256_mullo_epi16(samples, factors);
  const __m256i sum =
      _mm256_add_epi16(_mm256_add_epi16(product, _mm256_srli_epi16(product, 8)), _mm256_set1_epi16(0x80));
  return _mm256_srli_epi16(sum, 8);
}

// Eight pixels a step: the bytes are put blue first and each pixel's alpha spread over its colour
// lanes by byte shuffles, its alpha lane multiplied by 255.
__attribute__((target("avx2"))) int PremultiplyEightAtATime(const std::uint8_t* in, QRgb* out, int width) {
  const __m256i blueFirst = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4,
                                             7, 10, 9, 8, 11, 14, 13, 12, 15);
  const __m256i lowerAlphas = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, -1, -1, 7, -1, 7, -1, 7, -1, -1, -1, 3, -1, 3, -1,
                                               3, -1, -1, -1, 7, -1, 7, -1, 7, -1, -1, -1);
  const __m256i upperAlphas = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, -1, -1, 15, -1, 15, -1, 15, -1, -1, -1, 11, -1,
                                               11, -1, 11, -1, -1, -1, 15, -1, 15, -1, 15, -1, -1, -1);
  const __m256i alphaTimes255 = _mm256_set1_epi64x(0x00FF000000000000);
  const __m256i zero = _mm256_setzero_si256();
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * x));
    const __m256i swapped = _mm256_shuffle_epi8(pixels, blueFirst);
    const __m256i lower = Premultiplied(_mm256_unpacklo_epi8(swapped, zero),
                                        _mm256_or_si256(_mm256_shuffle_epi8(pixels, lowerAlphas), alphaTimes255));
    const __m256i upper = Premultiplied(_mm256_unpackhi_epi8(swapped, zero),
                                        _mm256_or_si256(_mm256_shuffle_epi8(pixels, upperAlphas), alphaTimes255));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(lower, upper));
  }
  return x;
}
#endif

// The pixels the vector path premultiplied, from the first.
int PremultiplyVectors(const std::uint8_t* in, QRgb* out, int width, PremultiplyPath path) {
#ifdef ROTAMARK_AVX2_PATHS
  if (path == PremultiplyPath::kEightAtATime) return PremultiplyEightAtATime(in, out, width);
#endif
  (void)path;
#ifdef __SSE2__
  return PremultiplyFourAtATime(in, out, width);
#else
  return 0;
#endif
}

}  // namespace

PremultiplyPath BestPremultiplyPath() {
  return Avx2PathsRun() ? PremultiplyPath::kEightAtATime : PremultiplyPath::kFourAtATime;
}

void PremultiplyRow(const std::uint8_t* in, QRgb* out, int width, PremultiplyPath path) {
  for (int x = PremultiplyVectors(in, out, width, path); x < width; ++x) {
    out[x] = qPremultiply(qRgba(in[4 * x], in[4 * x + 1], in[4 * x + 2], in[4 * x + 3]));
  }
}
