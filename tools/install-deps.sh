#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the standalone need.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config git
    juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev
    zlib1g-dev libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxext-dev libxcomposite-dev libxi-dev libx11-xcb1 libsdl2-dev libjack-jackd2-dev jackd2
    clang-14 libclang-rt-14-dev lld-14
    qtractor valgrind
    python3-mido midicsv sox fluidsynth fluid-soundfont-gm musescore-general-soundfont timgm6mb-soundfont
    xvfb xauth x11-utils xdotool imagemagick
)
if [ "${1:-}" = "--runtime-only" ]; then
    packages=(build-essential cmake ninja-build ccache pkg-config juce-modules-source
              zlib1g-dev libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev
              libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
              libxcursor-dev libxext-dev libxcomposite-dev libxi-dev libsdl2-dev libjack-jackd2-dev
              libgtest-dev libbenchmark-dev
              xvfb xauth)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
