#!/usr/bin/env bash
# Installs the Debian packages the build (and, with "test", the tests) needs, then configures and builds.
# Usage: scripts/setup.sh [run|test]
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
packages=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libqscintilla2-qt6-dev
          qt6-webengine-dev libgl-dev fonts-dejavu-core qt6-qpa-plugins)
if [ "$mode" = test ]; then
    packages+=(xvfb xdotool x11-utils imagemagick desktop-file-utils appstream man-db librsvg2-bin
              poppler-utils xclip)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=${TAGSMITH_BUILD_DIR:-build}
if [ ! -f "$build/build.ninja" ]; then
    launcher=()
    # ccache, where a developer has it, makes fresh build folders and worktrees cheap.
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
fi
cmake --build "$build" -j "$(nproc)"
