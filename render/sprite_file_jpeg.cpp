#include "render/sprite_file_jpeg.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <QByteArray>
#include <QRect>
#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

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

bool IsRestartMarker(int code) { return code >= JPEG_RST0 && code <= JPEG_RST0 + 7; }

// Follows entropy-coded data, handed over in pieces, to the marker that ends them: stuffed zero
// bytes, fill bytes and restart markers are part of the data.
class DataEndFinder {
 public:
  // The code of the ending marker once it is among the bytes handed over, else 0.
  int Find(const JOCTET* bytes, std::size_t count) {
    const JOCTET* const end = bytes + count;
    for (const JOCTET* at = bytes; at != end; ++at) {
      if (!afterFill_) {
        at = static_cast<const JOCTET*>(std::memchr(at, 0xFF, static_cast<std::size_t>(end - at)));
        if (at == nullptr) return 0;
        afterFill_ = true;
      } else if (*at != 0xFF) {
        afterFill_ = false;
        if (*at != 0 && !IsRestartMarker(*at)) return *at;
      }
    }
    return 0;
  }

 private:
  bool afterFill_ = false;  // the last byte was 0xFF
};

// `width` columns of `image` from column `left` on, as an image that shares and keeps its pixels.
QImage ColumnsOf(QImage image, int left, int width) {
  auto* kept = new QImage(std::move(image));
  return {kept->bits() + 4 * left,
          width,
          kept->height(),
          kept->bytesPerLine(),
          kept->format(),
          [](void* shared) { delete static_cast<QImage*>(shared); },
          kept};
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
    return true;
  }

  bool TakesItsKind() const { return TakesKind(info_); }

  // Reads the whole file's image data without decoding pixels and tells whether they are complete.
  bool ReadImageData() {
    if (setjmp(errors_.jump) != 0) return false;
    jpeg_read_coefficients(&info_);
    const bool complete = DataComplete(ScansComplete());
    jpeg_abort_decompress(&info_);
    return complete;
  }

  QSize Size() const override { return {static_cast<int>(info_.image_width), static_cast<int>(info_.image_height)}; }

  FastDecode Decode() override { return DecodePart(QRect(QPoint(0, 0), Size())); }

  bool DecodesParts() const override { return true; }

  FastDecode DecodePart(const QRect& part) override {
    if (!DecodeInto(part)) return Refused(FastRefusal::kDataUnread);
    if (part.width() == rows_.width()) return std::move(rows_);
    return ColumnsOf(std::move(rows_), part.left(), part.width());
  }

 private:
  // Qt's settings for its default quality: the accurate integer transform and smooth upsampling
  // of the colour channels. Grey and colour alike come out as 32-bit pixels with opaque alpha.
  //
  // Only a window round the part is decoded: libjpeg leaves out the columns left and right of it
  // and skips the rows above it, and decoding stops after its last row when what follows cannot
  // make the file fail to decode. The part's rows go to rows_, which is as wide as the image, each
  // at its own columns: the columns left out are never handed out, and rows a whole image wide
  // keep the stride at which the turn reads a large image fastest.
  bool DecodeInto(const QRect& part) {
    if (setjmp(errors_.jump) != 0) return false;
    info_.dct_method = JDCT_ISLOW;
    info_.do_fancy_upsampling = TRUE;
    info_.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info_);
    const QRect window = WindowAround(part);
    JDIMENSION left = static_cast<JDIMENSION>(window.left()), columns = static_cast<JDIMENSION>(window.width());
    if (columns < info_.output_width) jpeg_crop_scanline(&info_, &left, &columns);
    rows_ = QImage(Size().width(), part.height(), QImage::Format_RGB32);
    if (rows_.isNull()) return false;
    if (window.top() > 0) jpeg_skip_scanlines(&info_, static_cast<JDIMENSION>(window.top()));
    const DecodedRows rows{part.top(), static_cast<int>(left)};
    ReadRows(rows, static_cast<JDIMENSION>(window.bottom() + 1));
    const bool stopEarly = info_.output_scanline < info_.output_height && RestCannotFail();
    if (!stopEarly) ReadRows(rows, info_.output_height);
    const bool scansComplete = ScansComplete();
    if (stopEarly) {
      jpeg_abort_decompress(&info_);
    } else {
      jpeg_finish_decompress(&info_);
    }
    return DataComplete(scansComplete);
  }

  // After the image data were read: whether they hold the whole image, however the file ends.
  // Huffman-coded data that run out leave a warning; arithmetic-coded data give none, since their
  // decoder reads zeros past the data's end as the format prescribes, so such data that reach
  // the end of the file may be cut anywhere.
  bool DataComplete(bool scansComplete) const {
    return !errors_.fileEnded || (!info_.arith_code && scansComplete && !errors_.dataCut);
  }

  // The part with a margin of one iMCU (the unit of blocks that libjpeg decodes together) on
  // every side, within the image, since smooth upsampling mixes in neighbouring pixels and
  // libjpeg treats the edges of a crop as edges of the image. Block smoothing, which libjpeg uses
  // for a progressive image lacking some of its scans, mixes in blocks from further away, so for
  // an image whose scans are not known to be complete the window is the whole image.
  QRect WindowAround(const QRect& part) {
    const QRect image(QPoint(0, 0), Size());
    if (!ScansComplete()) return image;
    const int across = info_.max_h_samp_factor * DCTSIZE, down = info_.max_v_samp_factor * DCTSIZE;
    return part.adjusted(-across, -down, across, down) & image;
  }

  // Where the decoded rows go: the part's rows into rows_ from the first decoded column on, the
  // others into the scratch row.
  struct DecodedRows {
    int firstRow;     // of the part
    int firstColumn;  // of the decoded columns
  };

  void ReadRows(const DecodedRows& rows, JDIMENSION end) {
    scratch_.resize(std::size_t{info_.output_width} * 4);
    while (info_.output_scanline < end) {
      const int y = static_cast<int>(info_.output_scanline) - rows.firstRow;
      JSAMPROW row = y >= 0 && y < rows_.height() ? rows_.scanLine(y) + 4 * rows.firstColumn : scratch_.data();
      jpeg_read_scanlines(&info_, &row, 1);
    }
  }

  // Whether decoding the rest of the image could not make the file fail: a progressive image's
  // file was read whole at the start, and a single-scan image's data ending in the end marker,
  // with the file not yet run out, cannot be cut.
  bool RestCannotFail() {
    if (jpeg_has_multiple_scans(&info_)) return true;
    return !errors_.fileEnded && ScanEndsAtEndMarker();
  }

  // Whether the first marker after the image data read so far, other than restart markers, is the
  // end marker. The file is read ahead for it and then put back where the decoder left it.
  bool ScanEndsAtEndMarker() {
    if (info_.unread_marker != 0 && !IsRestartMarker(info_.unread_marker)) return info_.unread_marker == JPEG_EOI;
    DataEndFinder finder;
    int marker = finder.Find(source_.base.next_input_byte, source_.base.bytes_in_buffer);
    QIODevice& file = *source_.file;
    const qint64 resumeAt = file.pos();
    QByteArray block(kBlockBytes, Qt::Uninitialized);
    for (qint64 got = 0; marker == 0 && (got = file.read(block.data(), kBlockBytes)) > 0;) {
      marker = finder.Find(reinterpret_cast<const JOCTET*>(block.constData()), static_cast<std::size_t>(got));
    }
    file.seek(resumeAt);
    return marker == JPEG_EOI;
  }

  // Whether the scans read so far carry the whole image: the one scan of a single-scan image,
  // every coefficient fully refined in a progressive one, and a scan for every component in a
  // sequential image of several scans. libjpeg keeps a component's quantisation table from its
  // first scan on, so a component without one has had no scan.
  bool ScansComplete() {
    if (!jpeg_has_multiple_scans(&info_)) return true;
    for (int component = 0; component < info_.num_components; ++component) {
      if (info_.progressive_mode) {
        if (std::any_of(info_.coef_bits[component], info_.coef_bits[component] + DCTSIZE2,
                        [](int bits) { return bits != 0; })) {
          return false;
        }
      } else if (info_.comp_info[component].quant_table == nullptr) {
        return false;
      }
    }
    return true;
  }

  Errors errors_;
  Source source_{};
  jpeg_decompress_struct info_{};
  // Members, as libjpeg's errors jump past the destructors of what is on the stack.
  QImage rows_;
  std::vector<JSAMPLE> scratch_;
};

}  // namespace

FastOpen OpenJpegSprite(QIODevice& file) {
  auto sprite = std::make_unique<JpegSprite>(file);
  if (!sprite->ReadHeader()) return Refused(FastRefusal::kHeaderUnread);
  if (!sprite->TakesItsKind()) return Refused(FastRefusal::kKindNotTaken);
  return std::unique_ptr<SpriteFileDecoder>(std::move(sprite));
}

bool JpegImageDataComplete(QIODevice& file) {
  JpegSprite sprite(file);
  return sprite.ReadHeader() && sprite.ReadImageData();
}
