#!/usr/bin/env bash
# Prepares a Debian 12 machine (as root) for building and testing: the packages,
# the zh_CN.UTF-8 locale (Wine's ANSI code page follows it), the binfmt_misc
# entry through which qemu-i386 runs 32-bit Wine, and the third-party
# libraries cross-built for both Windows targets and for 32-bit Linux.
# Idempotent: what is already there is skipped, so a second run takes seconds.
#
# Usage: scripts/setup.sh [build-root]   (default: build)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
build_root=$(mkdir -p "${1:-$repo/build}" && cd "${1:-$repo/build}" && pwd)
deps="$build_root/deps"
# i686-linux-gnu: the portable code as 32-bit x86, run under qemu-i386.
targets=(x86_64-w64-mingw32 i686-w64-mingw32 i686-linux-gnu)
jobs=$(nproc)

log() { printf '[setup] %s\n' "$*" >&2; }

packages=(
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine64 xvfb xauth x11-utils locales
  fonts-wqy-microhei nasm cmake ninja-build googletest libgtest-dev
  libjpeg62-turbo-dev libgif-dev imagemagick dpkg-dev xz-utils g++ make
  unicode-data bzip2 fonts-wine python3 g++-multilib fonts-arphic-uming
  wine32:i386 wine32-preloader:i386
)

enable_i386() {
  # wine32 is an i386 package: once the architecture is added, install_packages
  # finds it missing and updates the package lists first.
  dpkg --print-foreign-architectures | grep -qx i386 && return
  log "adding the i386 architecture"
  dpkg --add-architecture i386
}

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    log "installing: ${missing[*]}"
    apt-get update -qq -o DPkg::Lock::Timeout=600
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      -o DPkg::Lock::Timeout=600 "${missing[@]}" >/dev/null
  fi
}

enable_sources() {
  # apt-get source needs deb-src entries for the same archive as the binaries.
  if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    log "adding deb-src entries"
    cat > /etc/apt/sources.list.d/debian-src.sources <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    apt-get update -qq
  fi
}

generate_locale() {
  # Listed in /etc/locale.gen too, so that a later locale-gen (which runs
  # whenever the locales package is upgraded) keeps it.
  if [[ -f /etc/locale.gen ]] && ! grep -q '^zh_CN\.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
  fi
  if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
    log "generating zh_CN.UTF-8"
    localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
  fi
}

# Unpacks a Debian source package into $deps/src/<name>-* once.
fetch_source() {
  local name=$1
  mkdir -p "$deps/src"
  if ! compgen -G "$deps/src/$name-*/" >/dev/null; then
    enable_sources
    log "fetching source of $name"
    (cd "$deps/src" && apt-get source -qq "$name" >/dev/null 2>&1)
  fi
  compgen -G "$deps/src/$name-*/" | head -n 1
}

# The emulator of 32-bit x86 code comes from Debian 12's backports suite:
# qemu-user 7.2 keeps one table of thread-local segment slots for all
# threads, so a 32-bit Wine process crashes at the first signal after a
# second thread has existed, and gives it no block of 48 MB or more; 10.x
# keeps the slots per thread, as the kernel does. Pinned so that nothing
# else comes from there. Its qemu-i386 is a static program and serves both
# the 32-bit Linux tests and 32-bit Wine. The old qemu-user-static goes:
# 10.x makes it a transitional package that would register binfmt_misc
# handlers of its own.
qemu_i386=/usr/bin/qemu-i386
install_emulator() {
  local version
  version=$(dpkg-query -W -f='${Version}' qemu-user 2>/dev/null)
  if [[ -n $version ]] && dpkg --compare-versions "$version" ge 1:10; then
    return
  fi
  if ! grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    cat > /etc/apt/sources.list.d/bookworm-backports.sources <<'EOF'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  cat > /etc/apt/preferences.d/sign-maker-backports <<'EOF'
Package: *
Pin: release n=bookworm-backports
Pin-Priority: -1

Package: qemu-user
Pin: release n=bookworm-backports
Pin-Priority: 500
EOF
  log "installing qemu-user from bookworm-backports"
  apt-get update -qq -o DPkg::Lock::Timeout=600
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=600 qemu-user qemu-user-static- >/dev/null
}

# This kernel cannot execute 32-bit x86 code, so Wine's 32-bit loader runs
# under qemu-i386 through a binfmt_misc entry. The entry is left switched off:
# while it is on, every new 64-bit Wine prefix also sets up its 32-bit half,
# under emulation. The 32-bit test stage switches it on for its run
# (scripts/wine32-env.sh). Where binfmt_misc cannot be had, that stage fails;
# the rest of the set-up goes on.
#
# Flag F: the kernel opens the interpreter at registration and keeps that
# file, so that it serves in any mount namespace. An entry registered for
# another program, or before the emulator's package changed (the file's
# inode, noted at registration), is registered anew.
register_qemu_i386() {
  local dir=/proc/sys/fs/binfmt_misc
  local entry=$dir/qemu-i386 noted=/run/sign-maker-qemu-i386.inode inode
  if [[ ! -e $dir/register ]] && ! mount -t binfmt_misc binfmt_misc "$dir" 2>/dev/null; then
    log "WARNING: binfmt_misc cannot be mounted: the 32-bit Windows tests cannot run"
    return 0
  fi
  inode=$(stat -L -c '%d:%i' "$qemu_i386")
  if [[ -e $entry ]]; then
    [[ $(sed -n 's/^interpreter //p' "$entry") == "$qemu_i386" &&
       $(cat "$noted" 2>/dev/null) == "$inode" ]] && return
    log "registering qemu-i386 anew: the entry holds another emulator"
    echo -1 >"$entry"
  else
    log "registering qemu-i386 for 32-bit x86 programs (switched off)"
  fi
  # 32-bit x86 ELF programs and shared objects.
  local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  if ! printf ':qemu-i386:M::%s:%s:%s:F' "$magic" "$mask" "$qemu_i386" \
      2>/dev/null >"$dir/register"; then
    log "WARNING: the qemu-i386 entry cannot be registered: the 32-bit Windows tests cannot run"
    return 0
  fi
  echo 0 >"$entry"
  echo "$inode" >"$noted"
}

build_googletest() {
  local t=$1; local prefix="$deps/$t"
  [[ -f $prefix/lib/libgtest.a && -f $prefix/lib/libgmock.a ]] && return
  log "building GoogleTest for $t"
  cmake -S /usr/src/googletest -B "$deps/build/googletest-$t" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-$t.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$deps/build/googletest-$t" -j "$jobs" >/dev/null
  cmake --install "$deps/build/googletest-$t" >/dev/null
}

build_libjpeg() {
  local t=$1 src; local prefix="$deps/$t"
  [[ -f $prefix/lib/libjpeg.a ]] && return
  src=$(fetch_source libjpeg-turbo)
  log "building libjpeg-turbo for $t"
  cmake -S "$src" -B "$deps/build/libjpeg-$t" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchain-$t.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON \
    -Wno-dev >/dev/null 2>&1
  cmake --build "$deps/build/libjpeg-$t" -j "$jobs" --target jpeg-static >/dev/null
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$deps/build/libjpeg-$t/libjpeg.a" "$prefix/lib/"
  cp "$src/jpeglib.h" "$src/jmorecfg.h" "$src/jerror.h" "$deps/build/libjpeg-$t/jconfig.h" "$prefix/include/"
}

build_giflib() {
  local t=$1 src obj; local prefix="$deps/$t"
  [[ -f $prefix/lib/libgif.a ]] && return
  src=$(fetch_source giflib)
  log "building giflib for $t"
  obj="$deps/build/giflib-$t"
  mkdir -p "$obj" "$prefix/lib" "$prefix/include"
  local cc=("$t-gcc-posix") ar="$t-ar"
  [[ $t == i686-linux-gnu ]] && cc=(gcc -m32) ar=ar
  for c in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray; do
    "${cc[@]}" -std=gnu99 -O2 -c "$src/$c.c" -o "$obj/$c.o"
  done
  rm -f "$prefix/lib/libgif.a"
  "$ar" rcs "$prefix/lib/libgif.a" "$obj"/*.o
  cp "$src/gif_lib.h" "$prefix/include/"
}

enable_i386
install_packages
install_emulator
generate_locale
register_qemu_i386
for t in "${targets[@]}"; do
  build_libjpeg "$t"
  build_giflib "$t"
done
for t in "${targets[@]}"; do
  build_googletest "$t"
done
log "ready: $deps"
