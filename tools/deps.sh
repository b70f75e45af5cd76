#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs on, when any is missing.
# Sourced by ./play and ./test; safe to run again.
set -euo pipefail

DD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-ttf-dev fonts-wqy-microhei fonts-dejavu-core
  libepoxy-dev libglm-dev libbullet-dev libbox2d-dev libsqlite3-dev
  nlohmann-json3-dev libfmt-dev libspdlog-dev libimgui-dev libstb-dev
  libfreetype-dev libglu1-mesa-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool python3
)

# Usage: dd_install_deps [PACKAGES...] (the project's packages when none are named)
dd_install_deps() {
  local wanted=("$@")
  if [ ${#wanted[@]} -eq 0 ]; then wanted=("${DD_PACKAGES[@]}"); fi
  local missing=()
  for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds one preset. Usage: dd_build PRESET [targets...]
dd_build() {
  local preset="$1"; shift
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  cmake --preset "$preset" -S "$root" >/dev/null
  cmake --build --preset "$preset" "$@"
}

# What only the fuzz preset needs (tools/fuzz.sh): clang with its sanitizer and libFuzzer runtimes,
# and jq for making the seed corpora. ./play never needs these.
DD_FUZZ_PACKAGES=(clang libclang-rt-dev llvm jq)

dd_install_fuzz_deps() {
  dd_install_deps "${DD_FUZZ_PACKAGES[@]}"
}
