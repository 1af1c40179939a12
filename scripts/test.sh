#!/usr/bin/env bash
# Builds both Windows targets, the native sanitizer build and the 32-bit
# Linux build, then runs every test: the native ones directly, the 32-bit
# Linux ones under qemu-i386, the Windows ones under wine64 with a private
# prefix, the zh_CN.UTF-8 locale (code page 936) and a headless X server,
# then the 32-bit Windows ones under Wine's 32-bit loader, run by qemu-i386.
# Installs what it needs first (scripts/setup.sh).
#
# Usage: scripts/test.sh            (build root: $BUILD_DIR, default ./build)
# Extra arguments go to every ctest run, e.g. -R Memory.
set -uo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build_root=${BUILD_DIR:-$repo/build}
mkdir -p "$build_root"
build_root=$(cd "$build_root" && pwd)
deps_dir=${SIGN_DEPS_DIR:-$build_root/deps}

bash "$repo/scripts/setup.sh" "$build_root" || exit 1
source "$repo/scripts/wine-env.sh"
source "$repo/scripts/wine32-env.sh"

# Configures a build directory once, and again whenever its options change.
configure_and_build() {
  local dir=$1; shift
  local options="$deps_dir $*"
  if [[ ! -f $dir/build.ninja || $(cat "$dir/.sign-options" 2>/dev/null) != "$options" ]]; then
    cmake -S "$repo" -B "$dir" -G Ninja -Wno-dev -DSIGN_DEPS_DIR="$deps_dir" "$@" >/dev/null || return 1
    printf '%s' "$options" >"$dir/.sign-options"
  fi
  # -k 0: a target that fails to build does not keep the others from being
  # built and tested; the run still fails at the end.
  cmake --build "$dir" -j "$(nproc)" -- -k 0 2>&1 | grep -v '^\[' ; return "${PIPESTATUS[0]}"
}
build_failed=0

echo "== building"
configure_and_build "$build_root/native" -DCMAKE_BUILD_TYPE=Debug -DSIGN_SANITIZE=ON || build_failed=1
# 32-bit x86 as the i686 program is, with UndefinedBehaviorSanitizer: the
# address one does not run under qemu-i386.
configure_and_build "$build_root/i686-linux" -DCMAKE_BUILD_TYPE=Release -DSIGN_SANITIZE=ON \
  -DSIGN_SANITIZERS=undefined -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-i686-linux-gnu.cmake" \
  || build_failed=1
configure_and_build "$build_root/x86_64" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-x86_64-w64-mingw32.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$repo/scripts/wine-exec" || build_failed=1
configure_and_build "$build_root/i686" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-i686-w64-mingw32.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$repo/scripts/wine32-exec" || build_failed=1

summary_passed=0
summary_failed=0
run_ctest() {
  local dir=$1; shift
  local log="$dir/ctest.log"
  (cd "$dir" && ctest --output-on-failure --timeout "${TEST_TIMEOUT:-300}" "$@") 2>&1 | tee "$log"
  local total failed
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  failed=$(sed -n 's/.* \([0-9]*\) tests failed out of.*/\1/p' "$log" | tail -n 1)
  if [[ -z $total ]]; then
    # No summary: ctest found no tests or stopped early.
    grep -q 'No tests were found' "$log" && return 0
    summary_failed=$((summary_failed + 1)); return
  fi
  summary_passed=$((summary_passed + total - failed))
  summary_failed=$((summary_failed + failed))
}

echo "== native tests (AddressSanitizer, UndefinedBehaviorSanitizer)"
ASAN_OPTIONS=detect_leaks=1 run_ctest "$build_root/native" "$@"

echo "== 32-bit Linux tests under qemu-i386 (UndefinedBehaviorSanitizer)"
run_ctest "$build_root/i686-linux" -j 4 "$@"

echo "== Windows tests under Wine"
wine_session_start "$build_root"
run_ctest "$build_root/x86_64" "$@"
wine_session_stop

echo "== 32-bit Windows tests under Wine's 32-bit loader (qemu-i386)"
if wine32_session_start "$build_root"; then
  run_ctest "$build_root/i686" "$@"
  wine32_session_stop
else
  echo "the 32-bit Windows tests cannot run on this machine: counted as a failure"
  summary_failed=$((summary_failed + 1))
fi

echo "programs: $(cd "$build_root" && ls x86_64/app/*.exe i686/app/*.exe 2>/dev/null | tr '\n' ' ')"
if ((build_failed)); then
  echo "the build failed (see above): counted as a failure"
  summary_failed=$((summary_failed + 1))
fi
echo "tests: $summary_passed passed, $summary_failed failed"
[[ $summary_failed -eq 0 ]]
