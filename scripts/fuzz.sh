#!/usr/bin/env bash
# Runs each fuzz target of a fuzz build for a while, keeping its corpus in the build folder.
# A crash, a leak, a timeout or a failed check stops the run with the target's log.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS [TARGET...]   (every target when none is named)
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS [TARGET...]" >&2
  exit 2
fi
build=$1
seconds=$2
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(command_line_fuzz server_file_fuzz server_link_fuzz query_reply_fuzz status_reply_fuzz
           quakeworld_master_fuzz darkplaces_master_fuzz)
fi

# A few well-formed inputs to start from, so the fuzzer need not find the shapes by itself.
seed() {
  local corpus=$1 name=$2 text=$3
  [ -e "$corpus/$name" ] || printf '%b' "$text" >"$corpus/$name"
}

for target in "${targets[@]}"; do
  binary=$build/tests/fuzz/$target
  if [ ! -x "$binary" ]; then
    echo "$binary is missing: build the target fuzz_targets first" >&2
    exit 1
  fi
  corpus=$build/fuzz-corpus/$target
  artifacts=$build/fuzz-artifacts/$target/
  log=$build/fuzz-$target.log
  mkdir -p "$corpus" "$artifacts"
  case $target in
    command_line_fuzz)
      seed "$corpus" shell '"C:\\Program Files\\Tarnel\\tarnel.exe" c:\\my servers\\big one.tn /F3'
      seed "$corpus" switches 'tarnel.exe /c /E /n /f1 /F6 afk -C "a""b" "" after'
      ;;
    server_file_fuzz)
      seed "$corpus" plain 'Deathmatch\r\n192.168.0.10\r\n26000\r\nfourth\r\n'
      seed "$corpus" odd 'name\nstill name\r\r\n\x1a26000'
      ;;
    server_link_fuzz)
      seed "$corpus" connect 'tarnel://connect/127.0.0.1:26001/My%20Server'
      seed "$corpus" check 'TARNEL://Check/quake.example.org/caf%C3%A9%22%3B/'
      ;;
    query_reply_fuzz)
      seed "$corpus" server '\x80\x00\x00\x22\x83127.0.0.1:26000\x00host\x00e1m1\x00\x02\x08\x03'
      seed "$corpus" player '\x80\x00\x00\x1c\x84\x01Ranger\x00\x4d\x07\x00\x00\x00\x3c\x00\x00\x00local\x00'
      seed "$corpus" rule '\x80\x00\x00\x12\x85timelimit\x0020\x00'
      ;;
    status_reply_fuzz)
      # The first byte picks the dialect: odd for "getstatus", even for QuakeWorld.
      seed "$corpus" getstatus '1\\sv_maxclients\\8\\mapname\\tiny\\hostname\\^1dp\\challenge\\c1\n7 12 "^xF80a" 0\n'
      seed "$corpus" quakeworld '0\\maxclients\\8\\hostname\\qw\\map\\tiny\n3 -2 12 25 "a" "base" 4 13\n\x00'
      ;;
    quakeworld_master_fuzz)
      seed "$corpus" list '\xff\xff\xff\xffd\n\xc2\x6d\x45\x4b\x6b\x6c\x7f\x00\x00\x01\x6b'
      ;;
    darkplaces_master_fuzz)
      seed "$corpus" last '\xff\xff\xff\xffgetserversResponse\\\x0a\x00\x00\x02\x65\x90\\EOT\x00\x00\x00'
      ;;
  esac
  echo "fuzzing $target for $seconds s"
  if ! "$binary" -max_total_time="$seconds" -timeout=10 -artifact_prefix="$artifacts" \
      -print_final_stats=1 "$corpus" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "$target failed: see $log and $artifacts" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$log" || true
done
