#include "render/sprite_scale.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Where an output column (or row) samples its source: between `first` and `second`, `weight`
// 256ths of the way to `second`. Pixel centres line up: output centre x + 1/2 maps to source
// position (x + 1/2) sourceSize / size, measured between source centres and held at the edges.
struct Tap {
  int first;
  int second;
  std::uint32_t weight;  // 0 to 255
};

std::vector<Tap> Taps(int sourceSize, int size, int from, int count) {
  std::vector<Tap> taps(static_cast<std::size_t>(count));
  const std::int64_t den = 2 * std::int64_t{size};
  for (int i = 0; i < count; ++i) {
    const std::int64_t num = (2 * std::int64_t{from + i} + 1) * sourceSize - size;  // position x den
    Tap& tap = taps[static_cast<std::size_t>(i)];
    if (num <= 0) {
      tap = {0, 0, 0};
    } else {
      tap.first = static_cast<int>(std::min<std::int64_t>(num / den, sourceSize - 1));
      tap.second = std::min(tap.first + 1, sourceSize - 1);
      tap.weight = tap.first == sourceSize - 1 ? 0 : static_cast<std::uint32_t>((num % den) * 256 / den);
    }
  }
  return taps;
}

// A pixel's four channels spread into the 16-bit lanes of a 64-bit word, and back.
std::uint64_t Spread(QRgb p) { return (p & 0x00FF00FFull) | (std::uint64_t{p & 0xFF00FF00u} << 24); }
QRgb Gather(std::uint64_t lanes) {
  return static_cast<QRgb>((lanes & 0x00FF00FFull) | ((lanes >> 24) & 0xFF00FF00ull));
}

// a and b mixed `weight` 256ths toward b, all four channels at once in 16-bit lanes, where the
// products stay below 0xFF01 and cannot spill into each other.
QRgb Mix(QRgb a, QRgb b, std::uint32_t weight) {
  const std::uint64_t mixed = (Spread(a) * (256 - weight) + Spread(b) * weight) >> 8;
  return Gather(mixed & 0x00FF00FF00FF00FFull);
}

#ifdef __SSE2__
// Two pixels in the 16-bit lanes of a vector.
__m128i PixelPair(QRgb low, QRgb high) {
  return _mm_unpacklo_epi8(_mm_set_epi32(0, 0, static_cast<int>(high), static_cast<int>(low)), _mm_setzero_si128());
}
#endif

// One source row enlarged across the needed columns. Two columns at a time in 16-bit lanes, where
// a (256 - w) + b w stays below 0x10000: the same values as Mix.
void MixAcross(const QRgb* source, const std::vector<Tap>& columns, QRgb* out) {
  std::size_t i = 0;
#ifdef __SSE2__
  for (; i + 2 <= columns.size(); i += 2, out += 2) {
    const Tap& t0 = columns[i];
    const Tap& t1 = columns[i + 1];
    const __m128i weight = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(t0.weight)),
                                              _mm_set1_epi16(static_cast<short>(t1.weight)));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), weight);
    const __m128i mixed = _mm_add_epi16(_mm_mullo_epi16(PixelPair(source[t0.first], source[t1.first]), keep),
                                        _mm_mullo_epi16(PixelPair(source[t0.second], source[t1.second]), weight));
    const __m128i pair = _mm_packus_epi16(_mm_srli_epi16(mixed, 8), _mm_setzero_si128());
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), pair);
  }
#endif
  for (; i < columns.size(); ++i) *out++ = Mix(source[columns[i].first], source[columns[i].second], columns[i].weight);
}

// Two enlarged rows mixed byte by byte: a plain loop over unaliased rows, which the compiler turns
// into vector code (see CMakeLists.txt).
void MixDown(const std::uint8_t* __restrict__ upper, const std::uint8_t* __restrict__ lower, std::uint32_t weight,
             std::uint8_t* __restrict__ out, int bytes) {
  const std::uint32_t keep = 256 - weight;
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>((upper[i] * keep + lower[i] * weight) >> 8);
}

// The taps for source pixels counted from `origin` on rather than from 0.
std::vector<Tap> TapsFrom(int origin, int sourceSize, int size, int from, int count) {
  std::vector<Tap> taps = Taps(sourceSize, size, from, count);
  for (Tap& tap : taps) {
    tap.first -= origin;
    tap.second -= origin;
  }
  return taps;
}

// Bilinear enlargement to width x height of a decoded image of size `decoded`, of which `source`
// holds the pixels from `origin` on, computed for `part` alone.
QImage EnlargePart(const QImage& source, QPoint origin, QSize decoded, int width, int height, const QRect& part) {
  QImage out(part.size(), source.format());
  if (out.isNull()) return out;
  const std::vector<Tap> columns = TapsFrom(origin.x(), decoded.width(), width, part.left(), part.width());
  const std::vector<Tap> rows = TapsFrom(origin.y(), decoded.height(), height, part.top(), part.height());
  // The two source rows last enlarged across, so that each is computed once.
  std::vector<QRgb> upper(columns.size()), lower(columns.size());
  int upperRow = -1, lowerRow = -1;
  for (int y = 0; y < part.height(); ++y) {
    const Tap& tap = rows[static_cast<std::size_t>(y)];
    if (tap.first != upperRow) {
      if (tap.first == lowerRow) {
        std::swap(upper, lower);
        std::swap(upperRow, lowerRow);
      } else {
        MixAcross(reinterpret_cast<const QRgb*>(source.constScanLine(tap.first)), columns, upper.data());
        upperRow = tap.first;
      }
    }
    if (tap.second != upperRow && tap.second != lowerRow) {
      MixAcross(reinterpret_cast<const QRgb*>(source.constScanLine(tap.second)), columns, lower.data());
      lowerRow = tap.second;
    }
    const QRgb* below = tap.second == upperRow ? upper.data() : lower.data();
    MixDown(reinterpret_cast<const std::uint8_t*>(upper.data()), reinterpret_cast<const std::uint8_t*>(below),
            tap.weight, out.scanLine(y), 4 * part.width());
  }
  return out;
}

}  // namespace

QImage ConvertedForScaling(const QImage& image) {
  return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

// Enlargements are made for the needed part alone; an image of the stamp's size is used whole.
bool EnlargesPart(QSize decoded, int width, int height) {
  return decoded != QSize(width, height) && width >= decoded.width() && height >= decoded.height();
}

QSize ScaledImageSize(QSize decoded, int width, int height, const QRect& needed) {
  return EnlargesPart(decoded, width, height) ? (needed & QRect(0, 0, width, height)).size() : QSize(width, height);
}

ScaledSprite ScaleOverBlack(const QImage& decoded, int width, int height, const QRect& needed) {
  return ScaleOverBlack(decoded, {0, 0}, decoded.size(), width, height, needed);
}

// An enlargement's output pixel mixes the source pixels of its two taps across and down; the
// taps of the part's first and last columns and rows bound them.
QRect SourcePartRead(QSize decoded, int width, int height, const QRect& needed) {
  const QRect whole(QPoint(0, 0), decoded);
  if (decoded == QSize(width, height)) return needed & whole;
  if (!EnlargesPart(decoded, width, height)) return whole;
  const QRect part = needed & QRect(0, 0, width, height);
  if (part.isEmpty()) return {};
  const Tap left = Taps(decoded.width(), width, part.left(), 1).front();
  const Tap right = Taps(decoded.width(), width, part.right(), 1).front();
  const Tap top = Taps(decoded.height(), height, part.top(), 1).front();
  const Tap bottom = Taps(decoded.height(), height, part.bottom(), 1).front();
  return QRect(QPoint(left.first, top.first), QPoint(right.second, bottom.second));
}

ScaledSprite ScaleOverBlack(const QImage& source, QPoint origin, QSize decoded, int width, int height,
                            const QRect& needed) {
  const QImage image = ConvertedForScaling(source);
  if (image.isNull() || decoded == QSize(width, height)) return {image, origin};
  if (EnlargesPart(decoded, width, height)) {
    const QRect part = needed & QRect(0, 0, width, height);
    if (part.isEmpty()) return {};
    return {EnlargePart(image, origin, decoded, width, height, part), part.topLeft()};
  }
  return {image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), {0, 0}};
}
