// Paths written for AVX2 beside the ones the build assumes: compiled wherever the compiler can
// target AVX2 function by function (ROTAMARK_AVX2_PATHS), taken where the processor runs it.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ROTAMARK_AVX2_PATHS 1
#endif

// Whether the AVX2 paths are built and this processor runs them; asked of the processor once.
bool Avx2PathsRun();
