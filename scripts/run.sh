#!/usr/bin/env bash
# Runs the 64-bit tarnel.exe under Wine, in a prefix of its own under build/, with the given
# arguments. With a display it simply runs. Without one it runs under Xvfb: it answers the first-run
# prompts with their defaults, saves a screenshot of the screen to build/screenshot.png, closes the
# program and ends Wine and Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
program=$root/build/windows-x64/tarnel.exe
driver=$root/build/mingw-x64/tests/e2e/win32/tndriver.exe
log=$root/build/run-wine.log
screenshot=$root/build/screenshot.png

export WINEPREFIX=$root/build/wine-run
export WINEDEBUG=-all
# No Mono or Gecko installers, and no Start-menu entries mirrored into the host's menus.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

if [ ! -f "$program" ]; then
  echo "missing $program: run make build" >&2
  exit 1
fi
: >"$log"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix $WINEPREFIX"
  DISPLAY= wineboot -i >>"$log" 2>&1
  wineserver -w
fi

# The server directory that the first-run prompt offers, so that a first run on the defaults can
# file its servers and write its favourites page there.
mkdir -p "$WINEPREFIX/drive_c/program/tarnel/servers"

if [ -n "${DISPLAY:-}" ]; then
  wine "$program" "$@" >>"$log" 2>&1
  exit
fi

xvfb_pid=
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the file.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >>"$log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
export DISPLAY=:$(head -n1 "$display_file")
rm -f "$display_file"
if [ "$DISPLAY" = ":" ]; then
  echo "Xvfb did not start; see $log" >&2
  exit 1
fi
# Without a window manager, Wine draws the window frames itself, so the screenshot shows captions.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$log" 2>&1

wine "$program" "$@" >>"$log" 2>&1 &
program_pid=$!

drive() { [ -f "$driver" ] && wine "$driver" --timeout 0 "$@" >/dev/null 2>>"$log"; }
main_caption="Tarnel - Configure"
for _ in $(seq 40); do
  kill -0 "$program_pid" 2>/dev/null || break
  drive wait-window --caption "$main_caption" && break
  drive prompt --caption "Exe-file does not exists!" || true
  drive prompt --caption "Please enter your default server-directory." || true
  sleep 0.25
done
sleep 2
import -window root "$screenshot"
echo "Screenshot: $screenshot"

# Close the main window as its close button does (which saves the settings), then make sure.
drive close --caption "$main_caption" || true
for _ in $(seq 50); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill "$program_pid" 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
