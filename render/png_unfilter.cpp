#include "render/png_unfilter.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The Paeth filter undone in two rows at once, `upper` then `lower`: each pixel waits for the one
// left of it, so the lower row runs a pixel behind the upper one, whose pixels it needs above it,
// and the two pixels go through the predictor side by side, the upper row's in the low half of
// the vector. That halves the time of rows whose every pixel waits for the one before.
template <std::size_t kStep>
void UnfilterPaethRowPair(std::uint8_t* upper, std::uint8_t* lower, const std::uint8_t* prior, std::size_t length) {
  const __m128i byteMask = _mm_set1_epi16(0xFF);
  const __m128i upperHalf = _mm_set_epi32(0, 0, -1, -1);
  const __m128i zero = _mm_setzero_si128();
  __m128i left = zero, aboveLeft = zero;
  for (std::size_t i = 0; i <= length; i += kStep) {
    const bool upperHere = i<length, lowerHere = i> 0;
    // Above the lower row's pixel lies the upper row's pixel just made, the left one's low half.
    const __m128i above = _mm_unpacklo_epi64(upperHere ? LoadPixel<kStep>(prior + i) : zero, left);
    const __m128i filtered = _mm_unpacklo_epi64(upperHere ? LoadPixel<kStep>(upper + i) : zero,
                                                lowerHere ? LoadPixel<kStep>(lower + i - kStep) : zero);
    left = _mm_and_si128(_mm_add_epi16(filtered, PaethPredicted(left, above, aboveLeft)), byteMask);
    if (upperHere) StorePixel<kStep>(left, upper + i);
    if (lowerHere) {
      StorePixel<kStep>(_mm_unpackhi_epi64(left, left), lower + i - kStep);
    } else {
      left = _mm_and_si128(left, upperHalf);  // left of the lower row's first pixel: nothing
    }
    aboveLeft = above;
  }
}

// The Paeth filter undone in four rows at once, rows[0] to rows[3], each a pixel behind the one
// above it as in UnfilterPaethRowPair: the upper two rows in one vector, the lower two in another,
// whose predictors run side by side.
template <std::size_t kStep>
void UnfilterPaethRowQuad(std::uint8_t* const rows[4], const std::uint8_t* prior, std::size_t length) {
  const __m128i byteMask = _mm_set1_epi16(0xFF);
  const __m128i upperHalf = _mm_set_epi32(0, 0, -1, -1);
  const __m128i zero = _mm_setzero_si128();
  const std::size_t pixels = length / kStep;
  const auto filtered = [&](int r, std::size_t pixel) {
    const bool here = pixel >= static_cast<std::size_t>(r) && pixel - r < pixels;
    return here ? LoadPixel<kStep>(rows[r] + (pixel - r) * kStep) : zero;
  };
  const auto store = [&](__m128i lanes, int r, std::size_t pixel) {
    if (pixel >= static_cast<std::size_t>(r) && pixel - r < pixels)
      StorePixel<kStep>(lanes, rows[r] + (pixel - r) * kStep);
  };
  __m128i top = zero, bottom = zero, topAboveLeft = zero, bottomAboveLeft = zero;
  for (std::size_t p = 0; p < pixels + 3; ++p) {
    const __m128i priorPixel = p < pixels ? LoadPixel<kStep>(prior + p * kStep) : zero;
    const __m128i topAbove = _mm_unpacklo_epi64(priorPixel, top);
    const __m128i bottomAbove = _mm_unpackhi_epi64(top, _mm_unpacklo_epi64(bottom, bottom));
    const __m128i topFiltered = _mm_unpacklo_epi64(filtered(0, p), filtered(1, p));
    const __m128i bottomFiltered = _mm_unpacklo_epi64(filtered(2, p), filtered(3, p));
    top = _mm_and_si128(_mm_add_epi16(topFiltered, PaethPredicted(top, topAbove, topAboveLeft)), byteMask);
    bottom =
        _mm_and_si128(_mm_add_epi16(bottomFiltered, PaethPredicted(bottom, bottomAbove, bottomAboveLeft)), byteMask);
    // Left of each row's first pixel: nothing.
    if (p < 1) top = _mm_and_si128(top, upperHalf);
    if (p < 2) bottom = zero;
    if (p == 2) bottom = _mm_and_si128(bottom, upperHalf);
    store(top, 0, p);
    store(_mm_unpackhi_epi64(top, top), 1, p);
    store(bottom, 2, p);
    store(_mm_unpackhi_epi64(bottom, bottom), 3, p);
    topAboveLeft = topAbove;
    bottomAboveLeft = bottomAbove;
  }
}
#endif

void UnfilterPaethBytes(std::uint8_t* row, const std::uint8_t* prior, std::size_t length, std::size_t step) {
  const auto put = [&](std::size_t i, int value) { row[i] = static_cast<std::uint8_t>(row[i] + value); };
  for (std::size_t i = 0; i < step; ++i) put(i, prior[i]);
  for (std::size_t i = step; i < length; ++i) put(i, Paeth(row[i - step], prior[i], prior[i - step]));
}

constexpr PaethPaths kPaethPaths[] = {
#ifdef __SSE2__
    {3, UnfilterPaethPixels<3>, UnfilterPaethRowPair<3>, UnfilterPaethRowQuad<3>},
    {4, UnfilterPaethPixels<4>, UnfilterPaethRowPair<4>, UnfilterPaethRowQuad<4>},
#endif
    {kAnyPixelSize, UnfilterPaethBytes, nullptr, nullptr},
};

// The Sub and Average filters undone with the pixel to the left held in registers: read back
// from the row just written, every byte would wait for the store before it.
template <std::size_t kStep, bool kAverage>
void UnfilterFromLeft(std::uint8_t* row, const std::uint8_t* prior, std::size_t length) {
  std::array<std::uint8_t, kStep> left{};
  for (std::size_t i = 0; i < length; i += kStep) {
    for (std::size_t c = 0; c < kStep; ++c) {
      const int predicted = kAverage ? (left[c] + prior[i + c]) >> 1 : left[c];
      left[c] = static_cast<std::uint8_t>(row[i + c] + predicted);
      row[i + c] = left[c];
    }
  }
}

template <bool kAverage>
bool UnfilterFromLeft(std::uint8_t* row, const std::uint8_t* prior, std::size_t length, std::size_t step) {
  switch (step) {
    case 1: UnfilterFromLeft<1, kAverage>(row, prior, length); return true;
    case 2: UnfilterFromLeft<2, kAverage>(row, prior, length); return true;
    case 3: UnfilterFromLeft<3, kAverage>(row, prior, length); return true;
    case 4: UnfilterFromLeft<4, kAverage>(row, prior, length); return true;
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
    if (paths.step == step) return paths;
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
  if (paths_.quad && PaethRowsFrom(y, 4)) {
    std::uint8_t* const four[4] = {row + 1, RowAt(y + 1) + 1, RowAt(y + 2) + 1, RowAt(y + 3) + 1};
    paths_.quad(four, prior, rowBytes_);
    return 4;
  }
  if (paths_.pair && PaethRowsFrom(y, 2)) {
    paths_.pair(row + 1, RowAt(y + 1) + 1, prior, rowBytes_);
    return 2;
  }
  if (row[0] == kPaeth) {
    paths_.row(row + 1, prior, rowBytes_, step_);
    return 1;
  }
  return UnfilterPlain(row[0], row + 1, prior, rowBytes_, step_) ? 1 : 0;
}
