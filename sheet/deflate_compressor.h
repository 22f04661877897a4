// A libdeflate compressor that frees itself.
#pragma once

#include <libdeflate.h>

#include <memory>

struct CompressorFree {
  void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};
using DeflateCompressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;
