#include "render/png_unfilter.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "render/avx2_paths.h"

namespace {

std::uint8_t Paeth(int left, int above, int aboveLeft) {
  const int towardAbove = above - aboveLeft;
  const int towardLeft = left - aboveLeft;
  const int pickLeft = std::abs(towardAbove);
  const int pickAbove = std::abs(towardLeft);
  const int pickAboveLeft = std::abs(towardAbove + towardLeft);
  if (pickLeft <= pickAbove && pickLeft <= pickAboveLeft) return static_cast<std::uint8_t>(left);
  return static_cast<std::uint8_t>(pickAbove <= pickAboveLeft ? above : aboveLeft);
}

#ifdef __SSE2__
// One pixel of kStep (3 or 4) bytes in the 16-bit lanes of a vector, and back. Three bytes are
// put together in a register: stored narrow and loaded wide through memory they would stall.
template <std::size_t kStep>
__m128i LoadPixel(const std::uint8_t* bytes) {
  std::uint32_t pixel = 0;
  if constexpr (kStep == 4) {
    std::memcpy(&pixel, bytes, 4);
  } else {
    pixel = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16;
  }
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(pixel)), _mm_setzero_si128());
}
template <std::size_t kStep>
void StorePixel(__m128i lanes, std::uint8_t* bytes) {
  const auto pixel = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(lanes, lanes)));
  if constexpr (kStep == 4) {
    std::memcpy(bytes, &pixel, 4);
  } else {
    bytes[0] = static_cast<std::uint8_t>(pixel);
    bytes[1] = static_cast<std::uint8_t>(pixel >> 8);
    bytes[2] = static_cast<std::uint8_t>(pixel >> 16);
  }
}
__m128i Magnitude(__m128i lanes) { return _mm_max_epi16(lanes, _mm_sub_epi16(_mm_setzero_si128(), lanes)); }
__m128i Choose(__m128i mask, __m128i ifSet, __m128i ifClear) {
  return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

// The Paeth predictor for the pixels in the vector's lanes, with the same choices and tie-breaks
// as for each byte alone.
__m128i PaethPredicted(__m128i left, __m128i above, __m128i aboveLeft) {
  const __m128i towardAbove = _mm_sub_epi16(above, aboveLeft);
  const __m128i towardLeft = _mm_sub_epi16(left, aboveLeft);
  const __m128i pickLeft = Magnitude(towardAbove);
  const __m128i pickAbove = Magnitude(towardLeft);
  const __m128i pickAboveLeft = Magnitude(_mm_add_epi16(towardAbove, towardLeft));
  const __m128i smallest = _mm_min_epi16(pickAboveLeft, _mm_min_epi16(pickLeft, pickAbove));
  return Choose(_mm_cmpeq_epi16(smallest, pickLeft), left,
                Choose(_mm_cmpeq_epi16(smallest, pickAbove), above, aboveLeft));
}

// The Paeth filter undone a whole pixel at a time.
template <std::size_t kStep>
void UnfilterPaethPixels(std::uint8_t* row, const std::uint8_t* prior, std::size_t length, std::size_t /*step*/) {
  const __m128i byteMask = _mm_set1_epi16(0xFF);
  __m128i left = _mm_setzero_si128(), aboveLeft = _mm_setzero_si128();
  for (std::size_t i = 0; i < length; i += kStep) {
    const __m128i above = LoadPixel<kStep>(prior + i);
    left = _mm_and_si128(_mm_add_epi16(LoadPixel<kStep>(row + i), PaethPredicted(left, above, aboveLeft)), byteMask);
    StorePixel<kStep>(left, row + i);
    aboveLeft = above;
  }
}

// The Paeth filter undone in 2 kVectors rows at once, rows[0] downwards: each pixel waits for the
// one left of it, so each row runs a pixel behind the row above it, whose pixels it needs above
// it, and the rows' pixels go through the predictor side by side, two rows a vector, the upper
// row's in the low half. Rows whose every pixel waits for the one before take the time of one.
// A row not started yet stays zero (its input, left and above are zero, and so is the predictor
// of zeros), so its first pixel finds nothing left of it, as the filter has it.
template <std::size_t kStep, std::size_t kVectors>
void UnfilterPaethRowGroup(std::uint8_t* const rows[], const std::uint8_t* prior, std::size_t length) {
  constexpr std::size_t kRows = 2 * kVectors;
  const __m128i byteMask = _mm_set1_epi16(0xFF);
  const __m128i zero = _mm_setzero_si128();
  const std::size_t pixels = length / kStep;
  const auto made = [&](std::size_t r, std::size_t step) { return step >= r && step - r < pixels; };
  const auto filtered = [&](std::size_t r, std::size_t step) {
    return made(r, step) ? LoadPixel<kStep>(rows[r] + (step - r) * kStep) : zero;
  };
  __m128i left[kVectors], aboveLeft[kVectors];
  for (std::size_t v = 0; v < kVectors; ++v) left[v] = aboveLeft[v] = zero;
  for (std::size_t step = 0; step < pixels + kRows - 1; ++step) {
    __m128i above[kVectors];
    // Above each vector's upper row lies the lower row of the vector above, made a step ago.
    above[0] = _mm_unpacklo_epi64(step < pixels ? LoadPixel<kStep>(prior + step * kStep) : zero, left[0]);
    for (std::size_t v = 1; v < kVectors; ++v) {
      above[v] = _mm_unpackhi_epi64(left[v - 1], _mm_unpacklo_epi64(left[v], left[v]));
    }
    for (std::size_t v = 0; v < kVectors; ++v) {
      const __m128i input = _mm_unpacklo_epi64(filtered(2 * v, step), filtered(2 * v + 1, step));
      left[v] = _mm_and_si128(_mm_add_epi16(input, PaethPredicted(left[v], above[v], aboveLeft[v])), byteMask);
      if (made(2 * v, step)) StorePixel<kStep>(left[v], rows[2 * v] + (step - 2 * v) * kStep);
      if (made(2 * v + 1, step)) {
        StorePixel<kStep>(_mm_unpackhi_epi64(left[v], left[v]), rows[2 * v + 1] + (step - 2 * v - 1) * kStep);
      }
      aboveLeft[v] = above[v];
    }
  }
}
#endif

#ifdef ROTAMARK_AVX2_PATHS
// PaethPredicted for sixteen lanes, with AVX2's absolute values and blends.
__attribute__((target("avx2"))) __m256i PaethPredictedWide(__m256i left, __m256i above, __m256i aboveLeft) {
  const __m256i towardAbove = _mm256_sub_epi16(above, aboveLeft);
  const __m256i towardLeft = _mm256_sub_epi16(left, aboveLeft);
  const __m256i pickLeft = _mm256_abs_epi16(towardAbove);
  const __m256i pickAbove = _mm256_abs_epi16(towardLeft);
  const __m256i pickAboveLeft = _mm256_abs_epi16(_mm256_add_epi16(towardAbove, towardLeft));
  const __m256i smallest = _mm256_min_epi16(pickAboveLeft, _mm256_min_epi16(pickLeft, pickAbove));
  const __m256i aboveOrAboveLeft = _mm256_blendv_epi8(aboveLeft, above, _mm256_cmpeq_epi16(smallest, pickAbove));
  return _mm256_blendv_epi8(aboveOrAboveLeft, left, _mm256_cmpeq_epi16(smallest, pickLeft));
}

// The Paeth filter undone in four rows at once as in UnfilterPaethRowGroup, the four in one 256-bit
// vector, a quarter each from the top down: half the instructions of two 128-bit vectors.
template <std::size_t kStep>
__attribute__((target("avx2"))) void UnfilterPaethFourRowsWide(std::uint8_t* const rows[], const std::uint8_t* prior,
                                                               std::size_t length) {
  const __m256i byteMask = _mm256_set1_epi16(0xFF);
  const std::size_t pixels = length / kStep;
  const auto made = [&](std::size_t r, std::size_t step) { return step >= r && step - r < pixels; };
  const auto filtered = [&](std::size_t r, std::size_t step) {
    return made(r, step) ? LoadPixel<kStep>(rows[r] + (step - r) * kStep) : _mm_setzero_si128();
  };
  __m256i left = _mm256_setzero_si256(), aboveLeft = _mm256_setzero_si256();
  for (std::size_t step = 0; step < pixels + 3; ++step) {
    // Above each row lies the row before it, made a step ago: the quarters moved up by one.
    const __m128i priorPixel = step < pixels ? LoadPixel<kStep>(prior + step * kStep) : _mm_setzero_si128();
    const __m256i above = _mm256_blend_epi32(_mm256_permute4x64_epi64(left, _MM_SHUFFLE(2, 1, 0, 0)),
                                             _mm256_castsi128_si256(priorPixel), 0x03);
    const __m128i upper = _mm_unpacklo_epi64(filtered(0, step), filtered(1, step));
    const __m128i lower = _mm_unpacklo_epi64(filtered(2, step), filtered(3, step));
    const __m256i input = _mm256_inserti128_si256(_mm256_castsi128_si256(upper), lower, 1);
    left = _mm256_and_si256(_mm256_add_epi16(input, PaethPredictedWide(left, above, aboveLeft)), byteMask);
    const __m128i madeUpper = _mm256_castsi256_si128(left);
    const __m128i madeLower = _mm256_extracti128_si256(left, 1);
    const __m128i quarters[4] = {madeUpper, _mm_unpackhi_epi64(madeUpper, madeUpper), madeLower,
                                 _mm_unpackhi_epi64(madeLower, madeLower)};
    for (std::size_t r = 0; r < 4; ++r) {
      if (made(r, step)) StorePixel<kStep>(quarters[r], rows[r] + (step - r) * kStep);
    }
    aboveLeft = above;
  }
}
#endif

void UnfilterPaethBytes(std::uint8_t* row, const std::uint8_t* prior, std::size_t length, std::size_t step) {
  const auto put = [&](std::size_t i, int value) { row[i] = static_cast<std::uint8_t>(row[i] + value); };
  for (std::size_t i = 0; i < step; ++i) put(i, prior[i]);
  for (std::size_t i = step; i < length; ++i) put(i, Paeth(row[i - step], prior[i], prior[i - step]));
}

#ifdef __SSE2__
// The group paths for pixels of kStep bytes, in the order of kPaethGroupSizes: four rows in two
// 128-bit vectors, or in one 256-bit vector with `wide`, and two rows in one 128-bit vector.
template <std::size_t kStep, bool kWide = false>
constexpr std::array<PaethRowGroup, kPaethGroupSizes.size()> PaethGroupsOf() {
  static_assert(kPaethGroupSizes == std::array<std::size_t, 2>{4, 2});
#ifdef ROTAMARK_AVX2_PATHS
  if constexpr (kWide) return {UnfilterPaethFourRowsWide<kStep>, UnfilterPaethRowGroup<kStep, 1>};
#endif
  return {UnfilterPaethRowGroup<kStep, 2>, UnfilterPaethRowGroup<kStep, 1>};
}
#endif

constexpr PaethPaths kPaethPaths[] = {
#ifdef ROTAMARK_AVX2_PATHS
    {3, true, UnfilterPaethPixels<3>, PaethGroupsOf<3, true>()},
    {4, true, UnfilterPaethPixels<4>, PaethGroupsOf<4, true>()},
#endif
#ifdef __SSE2__
    {3, false, UnfilterPaethPixels<3>, PaethGroupsOf<3>()},
    {4, false, UnfilterPaethPixels<4>, PaethGroupsOf<4>()},
#endif
    {kAnyPixelSize, false, UnfilterPaethBytes, {}},
};

// The Sub and Average filters undone from byte `from` on, the pixel before it being undone
// already, with the pixel to the left held in registers: read back from the row just written,
// every byte would wait for the store before it.
template <std::size_t kStep, bool kAverage>
void UnfilterFromLeft(std::uint8_t* row, const std::uint8_t* prior, std::size_t length, std::size_t from = 0) {
  std::array<std::uint8_t, kStep> left{};
  if (from > 0) std::memcpy(left.data(), row + from - kStep, kStep);
  for (std::size_t i = from; i < length; i += kStep) {
    for (std::size_t c = 0; c < kStep; ++c) {
      const int predicted = kAverage ? (left[c] + prior[i + c]) >> 1 : left[c];
      left[c] = static_cast<std::uint8_t>(row[i + c] + predicted);
      row[i + c] = left[c];
    }
  }
}

// The Sub filter of four-byte pixels undone four pixels a step: the pixels of a vector summed with
// the ones before them in two shifted adds, then with the last pixel of the vector before, so
// that only that last add waits for the step before. Returns the bytes it undid (none without
// SSE2).
std::size_t UnfilterSubFourPixelsAtATime([[maybe_unused]] std::uint8_t* row, [[maybe_unused]] std::size_t length) {
#ifdef __SSE2__
  __m128i before = _mm_setzero_si128();  // the last pixel undone, in every lane
  std::size_t i = 0;
  for (; i + 16 <= length; i += 16) {
    __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    pixels = _mm_add_epi8(pixels, _mm_slli_si128(pixels, 4));
    pixels = _mm_add_epi8(_mm_add_epi8(pixels, _mm_slli_si128(pixels, 8)), before);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), pixels);
    before = _mm_shuffle_epi32(pixels, 0xFF);
  }
  return i;
#else
  return 0;
#endif
}

template <bool kAverage>
bool UnfilterFromLeft(std::uint8_t* row, const std::uint8_t* prior, std::size_t length, std::size_t step) {
  switch (step) {
    case 1: UnfilterFromLeft<1, kAverage>(row, prior, length); return true;
    case 2: UnfilterFromLeft<2, kAverage>(row, prior, length); return true;
    case 3: UnfilterFromLeft<3, kAverage>(row, prior, length); return true;
    case 4:
      UnfilterFromLeft<4, kAverage>(row, prior, length, kAverage ? 0 : UnfilterSubFourPixelsAtATime(row, length));
      return true;
    case 6: UnfilterFromLeft<6, kAverage>(row, prior, length); return true;
    case 8: UnfilterFromLeft<8, kAverage>(row, prior, length); return true;
    default: return false;
  }
}

// Undoes a row's filter other than Paeth in place; false for a filter type that does not exist, and
// for Sub and Average with pixels of a size PNG does not have.
bool UnfilterPlain(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* prior, std::size_t length,
                   std::size_t step) {
  switch (filter) {
    case 0: return true;
    case 1: return UnfilterFromLeft<false>(row, prior, length, step);
    case 2:
      for (std::size_t i = 0; i < length; ++i) row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
      return true;
    case 3: return UnfilterFromLeft<true>(row, prior, length, step);
    default: return false;
  }
}

constexpr std::uint8_t kPaeth = 4;

}  // namespace

std::span<const PaethPaths> PaethPathTable() { return kPaethPaths; }

const PaethPaths& PaethPathsFor(std::size_t step) {
  for (const PaethPaths& paths : kPaethPaths) {
    if (paths.step == step && (!paths.needsAvx2 || Avx2PathsRun())) return paths;
  }
  return std::end(kPaethPaths)[-1];
}

PngRows::PngRows(std::uint8_t* rows, std::size_t rowBytes, std::size_t height, std::size_t step,
                 const PaethPaths& paths)
    : rows_(rows), rowBytes_(rowBytes), height_(height), step_(step), paths_(paths), zeros_(rowBytes) {}

bool PngRows::PaethRowsFrom(std::size_t y, std::size_t count) const {
  if (y + count > height_) return false;
  for (std::size_t r = 0; r < count; ++r) {
    if (RowAt(y + r)[0] != kPaeth) return false;
  }
  return true;
}

int PngRows::UndoFrom(std::size_t y) {
  std::uint8_t* const row = RowAt(y);
  const std::uint8_t* prior = y == 0 ? zeros_.data() : row - rowBytes_;
  for (std::size_t g = 0; g < kPaethGroupSizes.size(); ++g) {
    const std::size_t count = kPaethGroupSizes[g];
    if (!paths_.groups[g] || !PaethRowsFrom(y, count)) continue;
    std::array<std::uint8_t*, kPaethGroupSizes[0]> group{};
    for (std::size_t r = 0; r < count; ++r) group[r] = RowAt(y + r) + 1;
    paths_.groups[g](group.data(), prior, rowBytes_);
    return static_cast<int>(count);
  }
  if (row[0] == kPaeth) {
    paths_.row(row + 1, prior, rowBytes_, step_);
    return 1;
  }
  return UnfilterPlain(row[0], row + 1, prior, rowBytes_, step_) ? 1 : 0;
}
