#!/usr/bin/env bash
# Builds the program and starts it under Wine, talking to a local stand-in of
# the sign-rendering service that this script starts and stops again.
#
# With a display ($DISPLAY set), the program opens in a Wine virtual desktop
# and the script returns when it is closed. Without one, it runs under a
# headless X server; the script saves a screenshot of the main window to
# <build root>/screenshots/main-window.png, walks the main road (a template,
# three lines, 生成) and saves the result with its confirmation to
# <build root>/screenshots/generated.png, and then ends the program.
#
# Usage: scripts/run.sh            (build root: $BUILD_DIR, default ./build)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build_root=${BUILD_DIR:-$repo/build}
mkdir -p "$build_root"
build_root=$(cd "$build_root" && pwd)
bash "$repo/scripts/setup.sh" "$build_root"
source "$repo/scripts/wine-env.sh"

dir="$build_root/x86_64"
[[ -f $dir/build.ninja ]] || cmake -S "$repo" -B "$dir" -G Ninja -Wno-dev \
  -DSIGN_DEPS_DIR="${SIGN_DEPS_DIR:-$build_root/deps}" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-x86_64-w64-mingw32.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$repo/scripts/wine-exec" >/dev/null
cmake --build "$dir" -j "$(nproc)" --target sign-maker stand-in-service main-road-demo
program="$dir/app/sign-maker.exe"
stand_in="$dir/tests/e2e/stand-in-service.exe"
demo="$dir/tests/e2e/main-road-demo.exe"

# The service host compiled into the program (the build option SERVICE_HOST).
service_host=$(sed -n 's/^SERVICE_HOST:STRING=//p' "$dir/CMakeCache.txt")
service_port=
if [[ $service_host =~ ^(127\.0\.0\.1|localhost):([0-9]+)$ ]]; then
  service_port=${BASH_REMATCH[2]}
fi

if [[ -n ${DISPLAY:-} ]]; then
  wine_session_start "$build_root" use-display
  headless=
else
  wine_session_start "$build_root"
  headless=1
fi

stand_in_pid=
program_pid=
stop_all() {
  local pid
  # Only these two: a bare `wait` would also wait for the X server, which
  # wine_session_stop ends only afterwards.
  for pid in $program_pid $stand_in_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  wine_session_stop
}
trap stop_all EXIT

if [[ -n $service_port ]]; then
  timeout 3600 "$WINE64" "$stand_in" "$service_port" &
  stand_in_pid=$!
else
  echo "SERVICE_HOST is $service_host, not a loopback port: no stand-in service started" >&2
fi

if [[ -z $headless ]]; then
  echo "starting the program in a Wine virtual desktop; close its main window to end"
  timeout 86400 "$WINE64" explorer /desktop=sign-maker,1024x768 "$program" || true
  exit 0
fi

timeout 600 "$WINE64" "$program" &
program_pid=$!
# Waits for the main window (its caption ends in "荣誉出品") to be drawn.
window_id=
for _ in $(seq 150); do
  window_id=$(xwininfo -root -tree 2>/dev/null | grep '荣誉出品' | awk '{print $1}' | head -n 1 || true)
  [[ -n $window_id ]] && break
  sleep 0.2
done
sleep 2
mkdir -p "$build_root/screenshots"
shot="$build_root/screenshots/main-window.png"
if [[ -n $window_id ]]; then
  import -window "$window_id" "$shot"
else
  echo "the main window did not appear; saving the whole screen" >&2
  import -window root "$shot"
fi
echo "screenshot of the main window: $shot"

# The main road, driven through ordinary window messages as a user's clicks.
[[ -n $stand_in_pid ]] || exit 0
road="$build_root/screenshots/generated"
if timeout 120 "$WINE64" "$demo" "Z:${road//\//\\}.bmp"; then
  convert "$road.bmp" "$road.png" && rm -f "$road.bmp"
  echo "screenshot of a generated sign and its confirmation: $road.png"
else
  echo "the generate road could not be walked (see above)" >&2
fi
