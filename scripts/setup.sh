#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine; quick when all is there.
set -euo pipefail
packages=(
  make cmake g++ clang clang-format libclang-rt-14-dev libgtest-dev libbenchmark-dev python3
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine wine64 xvfb xauth imagemagick x11-utils chromium chromium-driver python3-selenium
  iproute2 darkplaces-server quakespasm mvdsv qstat fteqcc nsis p7zip-full
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]} (run as root, or install them with apt-get)" >&2
  exit 1
fi
# A 32-bit Wine would take over the 'wine' command, and this kernel cannot run it.
if dpkg-query -W -f='${Status}' wine32 2>/dev/null | grep -q 'install ok installed'; then
  echo "wine32 is installed: remove it (apt-get remove wine32), it cannot run here" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
