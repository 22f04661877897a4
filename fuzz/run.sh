#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded time, starting from the committed seeds.
#   fuzz/run.sh <build folder> [total seconds, default 90] [extra libFuzzer options...]
# The time is shared out evenly among the targets. The runs are seeded (-seed=1 unless the extra
# options give another), so that a finding can be reproduced; how far a run gets still depends
# on the machine's speed. New inputs go to a scratch corpus, never into
# fuzz/corpus/. A crash, a failed check, a leak, a timeout or an input that needs more memory than
# the limits below stops that target; its input is kept under <build folder>/fuzz-findings/ and
# the script exits non-zero after the other targets have run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: fuzz/run.sh <build folder> [total seconds] [libFuzzer options...]}" && pwd)"
total="${2:-90}"
shift $(($# < 2 ? $# : 2))

targets=()
for binary in "$build"/fuzz/*_fuzz; do
  [ -x "$binary" ] && targets+=("$binary")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz/run.sh: no fuzz targets in $build/fuzz (configure with -DROTAMARK_FUZZ=ON)" >&2
  exit 1
fi
seconds=$((total / ${#targets[@]}))
[ "$seconds" -lt 1 ] && seconds=1

findings="$build/fuzz-findings"
mkdir -p "$findings"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The targets write their files into a scratch folder; a memory-backed one keeps the file syncs of
# the settings writer cheap.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0:${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

failed=()
for binary in "${targets[@]}"; do
  name="$(basename "$binary")"
  target="${name%_fuzz}"
  corpus="$scratch/$target"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$root/fuzz/corpus/$target" ] && seeds+=("$root/fuzz/corpus/$target")
  echo "== $name: $seconds s"
  # -rss_limit_mb and -malloc_limit_mb make any input that needs more than the bitmap cap allows
  # (a 256 MiB picture and its decoded source) a finding.
  if ! "$binary" "$corpus" "${seeds[@]}" \
      -seed=1 -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
      -artifact_prefix="$findings/$target-" -print_final_stats=1 "$@" >"$scratch/$target.log" 2>&1; then
    failed+=("$name")
    tail -n 60 "$scratch/$target.log"
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$scratch/$target.log" | sed 's/^/   /'
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found problems in: ${failed[*]}; inputs in $findings" >&2
  exit 1
fi
echo "Fuzzing: ${#targets[@]} targets ran $seconds s each without a finding"
