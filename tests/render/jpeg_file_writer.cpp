/*
 * Compresses a QImage into JPEG bytes in memory through libjpeg. The image is first converted to
 * the sample format its colour mode needs, then the compressor is configured, fed one row at a
 * time, and its buffer is copied into the returned array. The input colour space must be set
 * before the layout is applied, because the defaults follow from it. The caller holds the scan
 * list, since the compressor keeps only a pointer to it until the end.
 */
#include "tests/render/jpeg_file_writer.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
// clang-format on

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void SetLayout(jpeg_compress_struct& info, const JpegLayout& layout, std::vector<jpeg_scan_info>& scans) {
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  // Goes before the loop below, because jpeg_set_colorspace resets the sampling factors of the
  // components.
  if (layout.rgb) jpeg_set_colorspace(&info, JCS_RGB);
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = c == 0 ? layout.lumaAcross : 1;
    info.comp_info[c].v_samp_factor = c == 0 ? layout.lumaDown : 1;
  }
  if (layout.progressive) jpeg_simple_progression(&info);
  if (layout.scanPerComponent) {
    for (int c = 0; c < info.num_components; ++c) scans.push_back({1, {c}, 0, 63, 0, 0});
    // Taken after the last push_back, as a growing vector would move its data.
    info.scan_info = scans.data();
    info.num_scans = static_cast<int>(scans.size());
  }
  info.arith_code = layout.arithmetic ? TRUE : FALSE;
  info.restart_in_rows = layout.restartRows;
}

// The image's colours as CMYK samples: the inverted colour with a black that varies across it.
QImage CmykSamples(const QImage& image) {
  QImage samples = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < samples.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(samples.scanLine(y));
    for (int x = 0; x < samples.width(); ++x) {
      const QRgb c = row[x];
      // For the colour (200, 100, 50), 0xC8 ^ 0x64 is 0xAC, and its low six bits give a black of
      // 44.
      const auto black = static_cast<std::uint32_t>((qRed(c) ^ qGreen(c)) & 0x3F);
      row[x] = static_cast<QRgb>(255 - qRed(c)) | static_cast<QRgb>(255 - qGreen(c)) << 8 |
               static_cast<QRgb>(255 - qBlue(c)) << 16 | black << 24;
    }
  }
  return samples;
}

}  // namespace

QByteArray JpegBytes(const QImage& image, const JpegLayout& layout) {
  const QImage pixels = layout.cmyk   ? CmykSamples(image)
                        : layout.grey ? image.convertToFormat(QImage::Format_Grayscale8)
                                      : image.convertToFormat(QImage::Format_RGB32);
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);  // errors end the test program: the layouts are all valid
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = static_cast<JDIMENSION>(pixels.width());
  info.image_height = static_cast<JDIMENSION>(pixels.height());
  info.input_components = layout.grey ? 1 : 4;
  info.in_color_space = layout.cmyk ? JCS_CMYK : layout.grey ? JCS_GRAYSCALE : JCS_EXT_BGRX;
  std::vector<jpeg_scan_info> scans;
  SetLayout(info, layout, scans);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // The destination sets out and size for good only in jpeg_finish_compress, and leaves the buffer
  // for the caller to free.
  QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
  std::free(out);
  return bytes;
}
