#!/usr/bin/env bash
# Runs the Win32 benchmarks of the 64-bit build under Wine, in a prefix of its own under build/:
# first the check that the statistics batch leaves the file as the profile calls would, then the
# favourites page's timings.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bench_dir=$root/build/mingw-x64/tests/bench/win32
log=$root/build/bench-wine.log

export WINEPREFIX=$root/build/wine-bench
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

for program in statistics_check page_bench; do
  if [ ! -f "$bench_dir/$program.exe" ]; then
    echo "missing $bench_dir/$program.exe: run make build" >&2
    exit 1
  fi
done
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
: >"$log"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix $WINEPREFIX"
  DISPLAY= wineboot -i >>"$log" 2>&1
  wineserver -w
fi
wine "$bench_dir/statistics_check.exe" 2>>"$log"
wine "$bench_dir/page_bench.exe" 2>>"$log"
