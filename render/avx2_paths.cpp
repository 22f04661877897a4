/*
 * Gates the AVX2 paths through a cached processor check, false where none are compiled.
 */
#include "render/avx2_paths.h"

bool Avx2PathsRun() {
#ifdef ROTAMARK_AVX2_PATHS
  static const bool runs = __builtin_cpu_supports("avx2");
  return runs;
#else
  return false;
#endif
}
