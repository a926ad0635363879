#!/usr/bin/env bash
# Installs, through apt-get, every Debian package the build, the tests and
# the fuzz targets (clang with libFuzzer and the sanitizer runtimes) need.
# Does nothing when all of them are present. Runs as root or through sudo.
set -euo pipefail

packages=(
  g++ cmake make pkg-config git
  libsdl2-dev nlohmann-json3-dev libsqlite3-dev libepoxy-dev
  libbullet-dev librecast-dev libpugixml-dev
  libstb-dev libimgui-dev fonts-dejavu-core libcurl4-openssl-dev libcpp-httplib-dev libssl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
elif command -v sudo >/dev/null 2>&1; then
  SUDO="sudo"
else
  echo "install-deps: need root or sudo to install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
