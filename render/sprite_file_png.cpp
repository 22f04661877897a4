#include "render/sprite_file_png.h"

#include <png.h>

#include <QRgb>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

enum ColourType : std::uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgba = 6 };

// Qt's reader fails on a file that ends early, and so does this one.
void ReadFromDevice(png_structp png, png_bytep destination, png_size_t length) {
  auto* file = static_cast<QIODevice*>(png_get_io_ptr(png));
  const auto wanted = static_cast<qint64>(length);
  if (file->read(reinterpret_cast<char*>(destination), wanted) != wanted) png_error(png, "file ends early");
}

[[noreturn]] void JumpBack(png_structp png, png_const_charp /*message*/) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Pixels as Qt's PNG reader leaves them after conversion for scaling. Grey images with a
// transparency chunk and palette images become colour tables, as Qt reads them into 8-bit indexed
// images; the others are read as 32-bit colour, with alpha when they have it or a transparency
// chunk. libpng reads the samples with the options Qt sets, so that it accepts and refuses the
// same files.
class PngSprite final : public SpriteFileDecoder {
 public:
  explicit PngSprite(QIODevice& file) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpBack, IgnoreWarning);
    if (png_ == nullptr) return;
    png_set_option(png_, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
    info_ = png_create_info_struct(png_);
    png_set_read_fn(png_, &file, ReadFromDevice);
  }
  PngSprite(const PngSprite&) = delete;
  PngSprite& operator=(const PngSprite&) = delete;
  ~PngSprite() override { png_destroy_read_struct(&png_, &info_, nullptr); }

  // Reads the header, the palette and the transparency chunk; false for what this does not read
  // as Qt does: other bit depths, interlaced images, images with a gamma, a colour profile or the
  // standard colour space chunk (Qt converts their colours), a palette image without a palette,
  // and a transparent RGB colour beyond 8 bits.
  bool ReadHeader() {
    if (png_ == nullptr || info_ == nullptr || setjmp(png_jmpbuf(png_)) != 0) return false;
    png_read_info(png_, info_);
    colourType_ = png_get_color_type(png_, info_);
    hasAlpha_ = colourType_ == kGreyAlpha || colourType_ == kRgba;
    const bool knownColourType = colourType_ == kGrey || colourType_ == kRgb || colourType_ == kPalette ||
                                 colourType_ == kGreyAlpha || colourType_ == kRgba;
    if (png_get_bit_depth(png_, info_) != 8 || png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE ||
        !knownColourType || png_get_valid(png_, info_, PNG_INFO_gAMA | PNG_INFO_sRGB | PNG_INFO_iCCP) != 0 ||
        !FastDecodeFits(png_get_image_width(png_, info_), png_get_image_height(png_, info_))) {
      return false;
    }
    return ReadColours();
  }

  QSize Size() const override {
    return {static_cast<int>(png_get_image_width(png_, info_)), static_cast<int>(png_get_image_height(png_, info_))};
  }

  QImage Decode() override {
    QImage image(Size(), hasAlpha_ ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull()) return {};
    std::vector<png_byte> samples(png_get_rowbytes(png_, info_));
    return DecodeInto(image, samples.data()) ? image : QImage();
  }

 private:
  bool DecodeInto(QImage& image, png_bytep samples) {
    if (setjmp(png_jmpbuf(png_)) != 0) return false;
    int largestIndex = 0;
    for (int y = 0; y < image.height(); ++y) {
      png_read_row(png_, samples, nullptr);
      if (colourType_ == kPalette) largestIndex = std::max(largestIndex, LargestSample(samples, image.width()));
      ConvertRow(samples, reinterpret_cast<QRgb*>(image.scanLine(y)), image.width());
    }
    png_read_end(png_, nullptr);  // the chunks after the image, up to the end chunk
    // Qt gives pixels of its own to indices past the palette's end.
    return largestIndex < paletteSize_;
  }

  static int LargestSample(png_const_bytep samples, int count) {
    return *std::max_element(samples, samples + count);
  }

  bool ReadColours() {
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p colour = nullptr;
    const bool transparency = png_get_tRNS(png_, info_, &alphas, &alphaCount, &colour) != 0;
    if (colourType_ == kPalette) return ReadPalette(transparency ? alphas : nullptr, alphaCount);
    if (!transparency || colourType_ == kGreyAlpha || colourType_ == kRgba) return true;
    if (colourType_ == kRgb) {
      if (colour->red > 0xFF || colour->green > 0xFF || colour->blue > 0xFF) return false;
      hasAlpha_ = true;
      keyColour_ = qRgb(colour->red, colour->green, colour->blue);
      return true;
    }
    for (int i = 0; i < 256; ++i) table_[static_cast<std::size_t>(i)] = qRgb(i, i, i);
    if (colour->gray < 256) {
      table_[colour->gray] = 0;  // fully transparent, and premultiplied black
      hasAlpha_ = true;
    }
    return true;
  }

  // Qt's colour table for the palette.
  bool ReadPalette(png_const_bytep alphas, int alphaCount) {
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png_, info_, &palette, &count) == 0 || count <= 0 || count > 256) return false;
    paletteSize_ = count;
    for (int i = 0; i < count; ++i) {
      const int alpha = alphas != nullptr && i < alphaCount ? alphas[i] : 0xFF;
      table_[static_cast<std::size_t>(i)] = qRgba(palette[i].red, palette[i].green, palette[i].blue, alpha);
      hasAlpha_ = hasAlpha_ || alpha != 0xFF;
    }
    for (QRgb& entry : table_) entry = hasAlpha_ ? qPremultiply(entry) : entry;
    return true;
  }

  void ConvertRow(png_const_bytep in, QRgb* out, int width) const {
    switch (colourType_) {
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
        for (int x = 0; x < width; ++x, in += 3) {
          const QRgb colour = qRgb(in[0], in[1], in[2]);
          out[x] = hasAlpha_ && colour == keyColour_ ? 0 : colour;
        }
        return;
      default:
        for (int x = 0; x < width; ++x, in += 4) out[x] = qPremultiply(qRgba(in[0], in[1], in[2], in[3]));
        return;
    }
  }

  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  png_byte colourType_ = 0;
  bool hasAlpha_ = false;
  int paletteSize_ = 256;
  QRgb keyColour_ = 0;
  std::array<QRgb, 256> table_{};
};

}  // namespace

std::unique_ptr<SpriteFileDecoder> OpenPngSprite(QIODevice& file) {
  auto sprite = std::make_unique<PngSprite>(file);
  if (!sprite->ReadHeader()) return nullptr;
  return sprite;
}
