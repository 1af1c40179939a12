#!/usr/bin/env bash
# Builds the program and starts it under Wine.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build_root=${BUILD_DIR:-$repo/build}
bash "$repo/scripts/setup.sh" "$build_root"
source "$repo/scripts/wine-env.sh"
dir="$build_root/x86_64"
[[ -f $dir/build.ninja ]] || cmake -S "$repo" -B "$dir" -G Ninja -Wno-dev \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-x86_64-w64-mingw32.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$repo/scripts/wine-exec" >/dev/null
cmake --build "$dir" -j "$(nproc)"
wine_session_start "$build_root" use-display
"$WINE64" "$dir/app/sign-maker.exe"
