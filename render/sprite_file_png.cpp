#include "render/sprite_file_png.h"

#include <libdeflate.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QRgb>
#include <QRgba64>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "render/png_unfilter.h"
#include "render/premultiply_row.h"

namespace {

enum ColourType : std::uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

constexpr qint64 kLargestFile = 64 * 1024 * 1024;
constexpr std::uint64_t kLargestCheckedData = 1024 * 1024 * 1024;
constexpr std::uint32_t kLargestChunk = 8000000;  // libpng refuses a file with a larger chunk
constexpr char kSignature[] = "\x89PNG\r\n\x1A\n";
constexpr qsizetype kSignatureBytes = 8;

std::uint32_t Big32(const char* bytes) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes);
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}
int Big16(const char* bytes) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes);
  return b[0] << 8 | b[1];
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct Chunk {
  QByteArrayView type;
  QByteArrayView data;

  bool Is(const char* name) const { return type == QByteArrayView(name, 4); }
  bool Ancillary() const { return (type[0] & 0x20) != 0; }
};

// The file's chunks one after another, each with a valid name, length and CRC; libpng's way
// checks the CRCs of critical chunks only, as libpng itself only warns about the others.
class ChunkWalk {
 public:
  enum class Crcs { kAll, kLibpngs };
  explicit ChunkWalk(QByteArrayView bytes, Crcs crcs = Crcs::kAll) : bytes_(bytes), crcs_(crcs) {}

  // False at the end of the bytes or at a chunk that is not well formed.
  bool Next(Chunk& chunk) {
    const qsizetype left = bytes_.size() - at_;
    if (left < 12) return Stop(left == 0 ? FastRefusal::kNoEnd : FastRefusal::kChunkCut);
    const std::uint32_t length = Big32(bytes_.data() + at_);
    if (length > kLargestChunk) return Stop(FastRefusal::kChunkTooLong);
    if (left - 12 < static_cast<qsizetype>(length)) return Stop(FastRefusal::kChunkCut);
    const QByteArrayView typed = bytes_.sliced(at_ + 4, 4 + static_cast<qsizetype>(length));
    if (!std::all_of(typed.begin(), typed.begin() + 4, IsLetter)) return Stop(FastRefusal::kChunkName);
    const std::uint32_t crc = Big32(typed.data() + typed.size());
    const bool checked = crcs_ == Crcs::kAll || (typed[0] & 0x20) == 0;
    if (checked && libdeflate_crc32(0, typed.data(), static_cast<std::size_t>(typed.size())) != crc) {
      return Stop(FastRefusal::kChunkCrc);
    }
    chunk = {typed.first(4), typed.sliced(4)};
    at_ += 12 + static_cast<qsizetype>(length);
    return true;
  }

  // Why Next gave no chunk: the bytes ended without an end chunk, or the chunk was not well formed.
  FastRefusal Stopped() const { return stopped_; }

 private:
  bool Stop(FastRefusal why) {
    stopped_ = why;
    return false;
  }

  QByteArrayView bytes_;
  Crcs crcs_;
  qsizetype at_ = kSignatureBytes;
  FastRefusal stopped_ = FastRefusal::kNoEnd;
};

// What the chunks of a plain PNG file say about its pixels: an 8-bit or 16-bit image that is not
// interlaced, in the chunk order the format prescribes, with nothing a decoder could read two
// ways. The chunks image editors add (colour space, gamma, chromaticities, colour profile,
// resolution, texts, time, background colour) change none of the pixels Qt gives, which only
// tags the image with the colour space they describe, so they are passed over like any other
// ancillary chunk.
struct PngLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t colourType = 0;
  int bytesPerSample = 1;  // 2 for a 16-bit image
  QByteArrayView palette;
  QByteArrayView transparency;
  bool hasTransparency = false;
  std::vector<QByteArrayView> data;  // the image data chunks' contents, in order
};

// What a chunk that may not stand where it does is refused as: one of the format's own chunks out
// of its place, or a critical chunk unknown to this reader.
FastRefusal Misplaced(const Chunk& chunk) {
  const bool known = chunk.Is("IHDR") || chunk.Is("PLTE") || chunk.Is("IDAT") || chunk.Is("IEND") || chunk.Is("tRNS");
  return known ? FastRefusal::kChunkOrder : FastRefusal::kUnknownCritical;
}

std::optional<FastRefusal> ReadHeaderChunk(const Chunk& chunk, PngLayout& layout) {
  if (!chunk.Is("IHDR")) return Misplaced(chunk);
  if (chunk.data.size() != 13) return FastRefusal::kNotPlain;
  const char* h = chunk.data.data();
  layout.width = Big32(h);
  layout.height = Big32(h + 4);
  layout.colourType = static_cast<std::uint8_t>(h[9]);
  layout.bytesPerSample = h[8] == 16 ? 2 : 1;
  const bool knownColourType = layout.colourType == kGrey || layout.colourType == kRgb ||
                               layout.colourType == kPalette || layout.colourType == kGreyAlpha ||
                               layout.colourType == kRgba;
  const bool depthTaken = h[8] == 8 || (h[8] == 16 && layout.colourType != kPalette);
  const bool plain = h[10] == 0 && h[11] == 0 && h[12] == 0;
  if (!knownColourType || !depthTaken || !plain) return FastRefusal::kNotPlain;
  if (!FastDecodeFits(layout.width, layout.height)) return FastRefusal::kTooLarge;
  return std::nullopt;
}

// A chunk before the image data; a refusal for anything this reader leaves to Qt.
std::optional<FastRefusal> ReadChunkBeforeData(const Chunk& chunk, PngLayout& layout) {
  const bool colourful = layout.colourType == kRgb || layout.colourType == kPalette || layout.colourType == kRgba;
  if (chunk.Is("PLTE")) {
    const bool fits = chunk.data.size() > 0 && chunk.data.size() <= 3 * 256 && chunk.data.size() % 3 == 0;
    if (!colourful || !layout.palette.empty() || layout.hasTransparency || !fits) return FastRefusal::kColourChunk;
    layout.palette = chunk.data;
    return std::nullopt;
  }
  if (chunk.Is("tRNS")) {
    if (layout.hasTransparency) return FastRefusal::kColourChunk;
    layout.transparency = chunk.data;
    layout.hasTransparency = true;
    return std::nullopt;
  }
  if (!chunk.Ancillary()) return Misplaced(chunk);
  return std::nullopt;
}

Result<PngLayout, FastRefusal> ReadLayout(QByteArrayView bytes) {
  if (!bytes.startsWith(QByteArrayView(kSignature, kSignatureBytes))) return Refused(FastRefusal::kNoSignature);
  PngLayout layout;
  ChunkWalk walk(bytes);
  Chunk chunk;
  if (!walk.Next(chunk)) return Refused(walk.Stopped());
  if (const std::optional<FastRefusal> refusal = ReadHeaderChunk(chunk, layout)) return Refused(*refusal);
  bool more = false;
  while ((more = walk.Next(chunk)) && !chunk.Is("IDAT")) {
    if (const std::optional<FastRefusal> refusal = ReadChunkBeforeData(chunk, layout)) return Refused(*refusal);
  }
  if (!more) return Refused(walk.Stopped());
  if (layout.colourType == kPalette && layout.palette.empty()) return Refused(FastRefusal::kNoPalette);
  do {
    layout.data.push_back(chunk.data);
  } while ((more = walk.Next(chunk)) && chunk.Is("IDAT"));
  // After the image data only chunks that say nothing of the pixels, up to the end chunk.
  for (; more; more = walk.Next(chunk)) {
    if (chunk.Is("IEND")) {
      if (!chunk.data.empty()) return Refused(FastRefusal::kNoEnd);
      return layout;
    }
    if (!chunk.Ancillary() || chunk.Is("tRNS")) return Refused(Misplaced(chunk));
  }
  return Refused(walk.Stopped());
}

int SamplesPerPixel(std::uint8_t colourType) {
  switch (colourType) {
    case kRgb: return 3;
    case kGreyAlpha: return 2;
    case kRgba: return 4;
    default: return 1;
  }
}

// RGB samples as opaque QRgb pixels, each but the last read as four bytes at once.
void OpaqueRgbRow(const std::uint8_t* in, QRgb* out, int width) {
  int x = 0;
  for (; x + 1 < width; ++x, in += 3) out[x] = 0xFF000000u | qFromBigEndian<quint32>(in) >> 8;
  for (; x < width; ++x, in += 3) out[x] = qRgb(in[0], in[1], in[2]);
}

int Big16Of(const std::uint8_t* bytes) { return Big16(reinterpret_cast<const char*>(bytes)); }

// A 16-bit colour as the 8-bit premultiplied pixel Qt's conversion gives: premultiplied at 16
// bits, then each sample rounded to the nearest 8-bit value.
QRgb Narrowed(int red, int green, int blue, int alpha = 0xFFFF) {
  const auto sample = [](int value) { return static_cast<quint16>(value); };
  return QRgba64::fromRgba64(sample(red), sample(green), sample(blue), sample(alpha)).premultiplied().toArgb32();
}

// The pixels Qt's PNG reader gives once converted for scaling. Qt reads grey images with a
// transparency chunk and palette images into 8-bit indexed images, whose colour table is kept
// here; grey images without one as grey; the others as 32-bit colour, with alpha when they have
// an alpha channel or a transparency chunk. 16-bit images come out as Qt converts its 16-bit
// pixels, also the 16-bit RGB images with a transparent colour that Qt 6.4 misreads (it fills
// only three quarters of each row): their transparent colour is found at 16 bits, as libpng does.
class PngSprite final : public SpriteFileDecoder {
 public:
  PngSprite(QByteArray bytes, PngLayout layout) : bytes_(std::move(bytes)), layout_(std::move(layout)) {
    hasAlpha_ = layout_.colourType == kGreyAlpha || layout_.colourType == kRgba;
  }

  // False for a transparency chunk this reader leaves to Qt: one of the wrong length, more
  // entries than the palette holds, or a transparent RGB colour beyond 8 bits in an 8-bit image.
  bool ReadColours() {
    if (layout_.colourType == kPalette) return ReadPalette();
    if (!layout_.hasTransparency) return true;
    const QByteArrayView trns = layout_.transparency;
    if (layout_.bytesPerSample == 2) return ReadWideKey();
    if (layout_.colourType == kRgb) {
      if (trns.size() != 6) return false;
      const int red = Big16(trns.data()), green = Big16(trns.data() + 2), blue = Big16(trns.data() + 4);
      if (red > 0xFF || green > 0xFF || blue > 0xFF) return false;
      hasAlpha_ = true;
      keyColour_ = qRgb(red, green, blue);
      return true;
    }
    if (layout_.colourType != kGrey || trns.size() != 2) return false;
    for (int i = 0; i < 256; ++i) table_[static_cast<std::size_t>(i)] = qRgb(i, i, i);
    const int grey = Big16(trns.data());
    if (grey < 256) {
      table_[static_cast<std::size_t>(grey)] = 0;  // fully transparent, and premultiplied black
      hasAlpha_ = true;
    }
    return true;
  }

  QSize Size() const override { return {static_cast<int>(layout_.width), static_cast<int>(layout_.height)}; }

  FastDecode Decode() override {
    const std::size_t step = static_cast<std::size_t>(SamplesPerPixel(layout_.colourType) * layout_.bytesPerSample);
    const std::size_t rowBytes = std::size_t{layout_.width} * step;
    const std::size_t rowsBytes = (rowBytes + 1) * layout_.height;
    const std::size_t pixelRowBytes = std::size_t{layout_.width} * 4;
    const std::size_t pixelBytes = pixelRowBytes * layout_.height;
    // The image and the inflated rows share one block: each row of pixels is made from its
    // inflated row and written where no inflated row still to be read lies. Rows at least as long
    // as a row of pixels lie from the block's start, each behind its row of pixels; shorter ones
    // end a row of pixels beyond the image, each beyond its row of pixels. One block touches
    // half the memory of two, and it is not cleared: inflating fills every byte or fails.
    const bool rowsLonger = rowBytes + 1 >= pixelRowBytes;
    const std::size_t blockBytes = rowsLonger ? rowsBytes : pixelBytes + pixelRowBytes;
    auto* block = static_cast<std::uint8_t*>(std::malloc(blockBytes));
    if (block == nullptr) return Refused(FastRefusal::kNoMemory);
    QImage image(
        block, Size().width(), Size().height(), static_cast<qsizetype>(pixelRowBytes),
        hasAlpha_ ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32, [](void* memory) { std::free(memory); },
        block);
    if (image.isNull()) {
      std::free(block);
      return Refused(FastRefusal::kNoMemory);
    }
    std::uint8_t* const rows = rowsLonger ? block : block + blockBytes - rowsBytes;
    if (!Inflate(rows, rowsBytes)) return Refused(FastRefusal::kDataCorrupt);
    PngRows unfiltered(rows, rowBytes, layout_.height, step, PaethPathsFor(step));
    int largestIndex = 0;
    const auto rowAt = [&](int y) { return rows + static_cast<std::size_t>(y) * (rowBytes + 1); };
    const auto convert = [&](int y) {
      const std::uint8_t* samples = rowAt(y) + 1;
      if (layout_.colourType == kPalette)
        largestIndex = std::max<int>(largestIndex, *std::max_element(samples, samples + rowBytes));
      auto* out = reinterpret_cast<QRgb*>(block + static_cast<std::size_t>(y) * pixelRowBytes);
      if (layout_.bytesPerSample == 2) {
        ConvertWideRow(samples, out, image.width());
      } else {
        ConvertRow(samples, out, image.width());
      }
    };
    // A row's inflated samples are the next row's prior until that row is undone, so rows become
    // pixels one row behind.
    int converted = 0;
    for (int y = 0; y < image.height();) {
      const int undone = unfiltered.UndoFrom(static_cast<std::size_t>(y));
      if (undone == 0) return Refused(FastRefusal::kFilterType);
      y += undone;
      for (; converted < y - 1; ++converted) convert(converted);
    }
    convert(converted);
    // Qt gives pixels of its own to indices past the palette's end.
    if (largestIndex >= paletteSize_) return Refused(FastRefusal::kPaletteIndex);
    return image;
  }

 private:
  // The image data chunks' contents moved together where the first one starts, over the chunk
  // boundaries between them (read and checked already): one zlib stream, without a copy.
  QByteArrayView JoinData() {
    const qsizetype start = layout_.data.front().data() - bytes_.constData();
    qsizetype end = start;
    std::vector<std::pair<qsizetype, qsizetype>> parts;  // offsets and sizes, kept across a detach
    for (const QByteArrayView part : layout_.data) parts.emplace_back(part.data() - bytes_.constData(), part.size());
    char* const base = bytes_.data();
    for (const auto& [at, size] : parts) {
      std::memmove(base + end, base + at, static_cast<std::size_t>(size));
      end += size;
    }
    layout_.data.clear();
    return QByteArrayView(bytes_).sliced(start, end - start);
  }

  // The image data as one zlib stream that fills the rows exactly, with nothing after it.
  bool Inflate(std::uint8_t* rows, std::size_t size) {
    const QByteArrayView stream = layout_.data.size() > 1 ? JoinData() : layout_.data.front();
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (inflater == nullptr) return false;
    std::size_t read = 0, written = 0;
    const libdeflate_result result = libdeflate_zlib_decompress_ex(
        inflater, stream.data(), static_cast<std::size_t>(stream.size()), rows, size, &read, &written);
    libdeflate_free_decompressor(inflater);
    return result == LIBDEFLATE_SUCCESS && written == size && read == static_cast<std::size_t>(stream.size());
  }

  // Qt's colour table for the palette, alpha from the transparency chunk.
  bool ReadPalette() {
    const QByteArrayView palette = layout_.palette;
    paletteSize_ = static_cast<int>(palette.size() / 3);
    const QByteArrayView alphas = layout_.transparency;
    if (layout_.hasTransparency && (alphas.empty() || alphas.size() > paletteSize_)) return false;
    for (int i = 0; i < paletteSize_; ++i) {
      const auto* entry = reinterpret_cast<const std::uint8_t*>(palette.data()) + 3 * i;
      const int alpha = i < alphas.size() ? static_cast<std::uint8_t>(alphas[i]) : 0xFF;
      table_[static_cast<std::size_t>(i)] = qRgba(entry[0], entry[1], entry[2], alpha);
      hasAlpha_ = hasAlpha_ || alpha != 0xFF;
    }
    for (QRgb& entry : table_) entry = hasAlpha_ ? qPremultiply(entry) : entry;
    return true;
  }

  void ConvertRow(const std::uint8_t* in, QRgb* out, int width) const {
    switch (layout_.colourType) {
      case kGrey:
        if (!hasAlpha_) {
          for (int x = 0; x < width; ++x) out[x] = qRgb(in[x], in[x], in[x]);
          return;
        }
        [[fallthrough]];
      case kPalette:
        for (int x = 0; x < width; ++x) out[x] = table_[in[x]];
        return;
      case kGreyAlpha:
        for (int x = 0; x < width; ++x, in += 2) out[x] = qPremultiply(qRgba(in[0], in[0], in[0], in[1]));
        return;
      case kRgb:
        if (!hasAlpha_) return OpaqueRgbRow(in, out, width);
        for (int x = 0; x < width; ++x, in += 3) {
          const QRgb colour = qRgb(in[0], in[1], in[2]);
          out[x] = hasAlpha_ && colour == keyColour_ ? 0 : colour;
        }
        return;
      default: PremultiplyRow(in, out, width); return;
    }
  }

  // The transparent colour of a 16-bit grey or RGB image, compared with its samples at 16 bits.
  bool ReadWideKey() {
    const QByteArrayView trns = layout_.transparency;
    const qsizetype keyBytes = layout_.colourType == kRgb ? 6 : (layout_.colourType == kGrey ? 2 : -1);
    if (trns.size() != keyBytes) return false;
    std::memcpy(wideKey_.data(), trns.data(), static_cast<std::size_t>(keyBytes));
    hasAlpha_ = true;
    return true;
  }

  // 16-bit samples as 8-bit pixels as Qt converts them; a pixel of the transparent colour
  // becomes transparent.
  void ConvertWideRow(const std::uint8_t* in, QRgb* out, int width) const {
    const std::size_t step = static_cast<std::size_t>(2 * SamplesPerPixel(layout_.colourType));
    const bool keyed = layout_.hasTransparency;
    for (int x = 0; x < width; ++x, in += step) {
      if (keyed && std::memcmp(in, wideKey_.data(), step) == 0) {
        out[x] = 0;
        continue;
      }
      switch (layout_.colourType) {
        case kGrey: out[x] = Narrowed(Big16Of(in), Big16Of(in), Big16Of(in)); break;
        case kRgb: out[x] = Narrowed(Big16Of(in), Big16Of(in + 2), Big16Of(in + 4)); break;
        case kGreyAlpha: out[x] = Narrowed(Big16Of(in), Big16Of(in), Big16Of(in), Big16Of(in + 2)); break;
        default: out[x] = Narrowed(Big16Of(in), Big16Of(in + 2), Big16Of(in + 4), Big16Of(in + 6)); break;
      }
    }
  }

  QByteArray bytes_;  // the whole file, which the layout points into
  PngLayout layout_;
  bool hasAlpha_ = false;
  int paletteSize_ = 256;
  QRgb keyColour_ = 0;
  std::array<std::uint8_t, 6> wideKey_{};
  std::array<QRgb, 256> table_{};
};

// The rows of the image data: for each pass (one, or the seven of an interlaced image) how many
// rows it has and how many bytes each, its filter byte included.
struct PassRows {
  std::uint64_t rows = 0;
  std::uint64_t rowBytes = 0;
};

std::vector<PassRows> ImageDataRows(QByteArrayView header) {
  const std::uint64_t width = Big32(header.data()), height = Big32(header.data() + 4);
  const std::uint64_t bitsPerPixel = static_cast<std::uint64_t>(SamplesPerPixel(static_cast<std::uint8_t>(header[9]))) *
                                     static_cast<std::uint8_t>(header[8]);
  struct Pass {
    std::uint64_t x0, y0, dx, dy;
  };
  constexpr Pass kWhole[] = {{0, 0, 1, 1}};
  constexpr Pass kPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
  std::vector<PassRows> passes;
  for (const Pass& p : header[12] == 0 ? std::span<const Pass>(kWhole) : std::span<const Pass>(kPasses)) {
    const std::uint64_t across = width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0;
    const std::uint64_t down = height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0;
    if (across > 0 && down > 0) passes.push_back({down, (across * bitsPerPixel + 7) / 8 + 1});
  }
  return passes;
}

// Whether the compressed image data give every row, each with a filter type that exists: libpng
// stops once it has every row and only warns about what follows, a broken checksum included.
bool InflatesToRows(const QByteArray& stream, QByteArrayView header) {
  const std::vector<PassRows> passes = ImageDataRows(header);
  std::uint64_t needed = 0;
  for (const PassRows& pass : passes) needed += pass.rows * pass.rowBytes;
  if (needed > kLargestCheckedData) return true;
  std::vector<std::uint8_t> rows(needed);
  libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
  if (inflater == nullptr) return true;
  std::size_t written = 0;
  libdeflate_result result =
      libdeflate_zlib_decompress_ex(inflater, stream.constData(), static_cast<std::size_t>(stream.size()), rows.data(),
                                    rows.size(), nullptr, &written);
  if (result == LIBDEFLATE_BAD_DATA && stream.size() > 6) {  // perhaps only the checksum is wrong
    result =
        libdeflate_deflate_decompress_ex(inflater, stream.constData() + 2, static_cast<std::size_t>(stream.size() - 6),
                                         rows.data(), rows.size(), nullptr, &written);
  }
  libdeflate_free_decompressor(inflater);
  if (result != LIBDEFLATE_INSUFFICIENT_SPACE && !(result == LIBDEFLATE_SUCCESS && written == needed)) return false;
  const std::uint8_t* row = rows.data();
  for (const PassRows& pass : passes) {
    for (std::uint64_t y = 0; y < pass.rows; ++y, row += pass.rowBytes) {
      if (*row > 4) return false;
    }
  }
  return true;
}

// An image header libpng takes: a size within its limits and a bit depth the colour type has.
bool HeaderValid(QByteArrayView header) {
  const std::uint32_t width = Big32(header.data()), height = Big32(header.data() + 4);
  const int depth = static_cast<std::uint8_t>(header[8]);
  const bool lowDepth = depth == 1 || depth == 2 || depth == 4;
  bool depthValid = false;
  switch (static_cast<std::uint8_t>(header[9])) {
    case kGrey: depthValid = lowDepth || depth == 8 || depth == 16; break;
    case kPalette: depthValid = lowDepth || depth == 8; break;
    case kRgb:
    case kGreyAlpha:
    case kRgba: depthValid = depth == 8 || depth == 16; break;
    default: break;
  }
  const auto inRange = [](std::uint32_t side) { return side > 0 && side <= 0x7FFFFFFF; };
  return inRange(width) && inRange(height) && depthValid && header[10] == 0 && header[11] == 0 &&
         (header[12] == 0 || header[12] == 1);
}

}  // namespace

bool LibpngReadsWhole(QByteArrayView bytes, bool withRows) {
  if (!bytes.startsWith(QByteArrayView(kSignature, kSignatureBytes))) return false;
  ChunkWalk walk(bytes, ChunkWalk::Crcs::kLibpngs);
  Chunk chunk;
  if (!walk.Next(chunk) || !chunk.Is("IHDR") || chunk.data.size() != 13 || !HeaderValid(chunk.data)) return false;
  const QByteArrayView header = chunk.data;
  bool palette = false;
  QByteArray stream;
  while (walk.Next(chunk)) {
    if (chunk.Is("IEND")) return !withRows || InflatesToRows(stream, header);
    const bool knownCritical = chunk.Is("PLTE") || chunk.Is("IDAT");
    if (!chunk.Ancillary() && !knownCritical) return false;
    palette = palette || chunk.Is("PLTE");
    if (chunk.Is("IDAT") && header[9] == kPalette && !palette) return false;
    if (withRows && chunk.Is("IDAT")) stream.append(chunk.data);
  }
  return false;
}

bool QtMisreadsPng(QByteArrayView bytes) {
  ChunkWalk walk(bytes, ChunkWalk::Crcs::kLibpngs);
  Chunk chunk;
  if (!bytes.startsWith(QByteArrayView(kSignature, kSignatureBytes)) || !walk.Next(chunk) || !chunk.Is("IHDR") ||
      chunk.data.size() != 13) {
    return false;
  }
  const bool wideRgb = chunk.data[8] == 16 && chunk.data[9] == kRgb;
  while (wideRgb && walk.Next(chunk) && !chunk.Is("IDAT")) {
    if (chunk.Is("tRNS")) return true;
  }
  return false;
}

FastOpen OpenPngSprite(SpriteFileDevice& file) {
  QByteArray bytes = file.TakeWhole(kLargestFile);
  if (bytes.size() > kLargestFile) return Refused(FastRefusal::kFileTooLarge);
  Result<PngLayout, FastRefusal> layout = ReadLayout(bytes);
  if (!layout) return Refused(layout.error());
  auto sprite = std::make_unique<PngSprite>(std::move(bytes), *std::move(layout));
  if (!sprite->ReadColours()) return Refused(FastRefusal::kColourChunk);
  return std::unique_ptr<SpriteFileDecoder>(std::move(sprite));
}
