#include "render/sprite_file_jpeg.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <QByteArray>
#include <csetjmp>

namespace {

constexpr qint64 kBlockBytes = 64 * 1024;
const JOCTET kEndOfImage[] = {0xFF, JPEG_EOI};

// Errors jump back to the call that started the work. Of the warnings, only those that show the
// image data ran out are noted.
struct Errors {
  jpeg_error_mgr base;  // first: libjpeg's pointer to it points to the whole
  std::jmp_buf jump;
  bool fileEnded = false;  // the decoder asked for bytes past the end of the file
  bool dataCut = false;    // after that, it lacked bits of image data
};

[[noreturn]] void JumpBack(j_common_ptr info) { std::longjmp(reinterpret_cast<Errors*>(info->err)->jump, 1); }

void NoteWarning(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<Errors*>(info->err);
  if (level < 0 && errors->fileEnded && errors->base.msg_code == JWRN_HIT_MARKER) errors->dataCut = true;
}

// The file in blocks; past its end an end marker, as Qt's reader supplies.
struct Source {
  jpeg_source_mgr base;  // first, as for Errors
  QIODevice* file;
  Errors* errors;
  QByteArray block;
};

void StartSource(j_decompress_ptr /*info*/) {}
void EndSource(j_decompress_ptr /*info*/) {}

boolean FillBlock(j_decompress_ptr info) {
  auto* source = reinterpret_cast<Source*>(info->src);
  source->block.resize(kBlockBytes);
  const qint64 got = source->file->read(source->block.data(), kBlockBytes);
  if (got <= 0) {
    source->errors->fileEnded = true;
    source->base.next_input_byte = kEndOfImage;
    source->base.bytes_in_buffer = sizeof kEndOfImage;
  } else {
    source->base.next_input_byte = reinterpret_cast<const JOCTET*>(source->block.constData());
    source->base.bytes_in_buffer = static_cast<std::size_t>(got);
  }
  return TRUE;
}

void SkipBytes(j_decompress_ptr info, long count) {
  jpeg_source_mgr& source = *info->src;
  while (count > static_cast<long>(source.bytes_in_buffer)) {
    count -= static_cast<long>(source.bytes_in_buffer);
    FillBlock(info);
  }
  if (count > 0) {
    source.next_input_byte += count;
    source.bytes_in_buffer -= static_cast<std::size_t>(count);
  }
}

bool TakesKind(const jpeg_decompress_struct& info) {
  const bool grey = info.num_components == 1 && info.jpeg_color_space == JCS_GRAYSCALE;
  const bool colour =
      info.num_components == 3 && (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB);
  return (grey || colour) && info.data_precision == 8 && FastDecodeFits(info.image_width, info.image_height);
}

class JpegSprite final : public SpriteFileDecoder {
 public:
  explicit JpegSprite(QIODevice& file) {
    info_.err = jpeg_std_error(&errors_.base);
    errors_.base.error_exit = JumpBack;
    errors_.base.emit_message = NoteWarning;
    source_.file = &file;
    source_.errors = &errors_;
    source_.base.init_source = StartSource;
    source_.base.fill_input_buffer = FillBlock;
    source_.base.skip_input_data = SkipBytes;
    source_.base.resync_to_restart = jpeg_resync_to_restart;
    source_.base.term_source = EndSource;
  }
  JpegSprite(const JpegSprite&) = delete;
  JpegSprite& operator=(const JpegSprite&) = delete;
  ~JpegSprite() override { jpeg_destroy_decompress(&info_); }  // also safe when never created

  bool ReadHeader() {
    if (setjmp(errors_.jump) != 0) return false;
    jpeg_create_decompress(&info_);
    info_.src = &source_.base;
    jpeg_read_header(&info_, TRUE);
    return TakesKind(info_);
  }

  QSize Size() const override { return {static_cast<int>(info_.image_width), static_cast<int>(info_.image_height)}; }

  QImage Decode() override {
    QImage image(Size(), QImage::Format_RGB32);
    if (image.isNull() || !DecodeInto(image)) return {};
    return image;
  }

 private:
  // Qt's settings for its default quality: the accurate integer transform and smooth upsampling
  // of the colour channels. Grey and colour alike come out as 32-bit pixels with opaque alpha.
  bool DecodeInto(QImage& image) {
    if (setjmp(errors_.jump) != 0) return false;
    info_.dct_method = JDCT_ISLOW;
    info_.do_fancy_upsampling = TRUE;
    info_.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info_);
    while (info_.output_scanline < info_.output_height) {
      JSAMPROW row = image.scanLine(static_cast<int>(info_.output_scanline));
      jpeg_read_scanlines(&info_, &row, 1);
    }
    const bool scansComplete = ScansComplete();
    jpeg_finish_decompress(&info_);
    return !errors_.fileEnded || (scansComplete && !errors_.dataCut);
  }

  // Whether the scans read so far carry the whole image: the one scan of a single-scan image, or
  // every coefficient fully refined in a progressive one.
  bool ScansComplete() {
    if (!jpeg_has_multiple_scans(&info_)) return true;
    if (!info_.progressive_mode) return false;
    for (int component = 0; component < info_.num_components; ++component) {
      for (int k = 0; k < DCTSIZE2; ++k) {
        if (info_.coef_bits[component][k] != 0) return false;
      }
    }
    return true;
  }

  Errors errors_;
  Source source_{};
  jpeg_decompress_struct info_{};
};

}  // namespace

std::unique_ptr<SpriteFileDecoder> OpenJpegSprite(QIODevice& file) {
  auto sprite = std::make_unique<JpegSprite>(file);
  if (!sprite->ReadHeader()) return nullptr;
  return sprite;
}
