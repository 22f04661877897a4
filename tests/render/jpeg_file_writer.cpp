#include "tests/render/jpeg_file_writer.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
// clang-format on

#include <cstdlib>

namespace {

void SetLayout(jpeg_compress_struct& info, const JpegLayout& layout) {
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  if (layout.rgb) jpeg_set_colorspace(&info, JCS_RGB);
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = c == 0 ? layout.lumaAcross : 1;
    info.comp_info[c].v_samp_factor = c == 0 ? layout.lumaDown : 1;
  }
  if (layout.progressive) jpeg_simple_progression(&info);
  info.restart_in_rows = layout.restartRows;
}

}  // namespace

QByteArray JpegBytes(const QImage& image, const JpegLayout& layout) {
  const QImage pixels = image.convertToFormat(layout.grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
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
  info.in_color_space = layout.grey ? JCS_GRAYSCALE : JCS_EXT_BGRX;
  SetLayout(info, layout);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(pixels.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
  std::free(out);
  return bytes;
}
