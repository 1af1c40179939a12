# Sourced after scripts/wine-env.sh by the scripts that run 32-bit Windows
# programs. Wine's 32-bit loader runs under qemu-i386, through the
# binfmt_misc entry that scripts/setup.sh registers switched off: it is on
# only while 32-bit programs run, as with it on every new 64-bit prefix also
# sets up its 32-bit half, under emulation. Runs on one machine share the
# entry: the last one to end switches it off, also when a run is
# interrupted.
#
# The 32-bit programs run in a prefix of their own, BUILD_ROOT/wineprefix32,
# booted with the entry on: Wine's 32-bit loader takes its DLLs from the
# prefix's 32-bit half (windows/syswow64), which wineboot sets up only when
# it makes a prefix while 32-bit programs can run. In the 64-bit prefix
# every 32-bit program stops with "could not load kernel32.dll". Making the
# prefix takes 15 to 20 s, once.

wine32_entry=/proc/sys/fs/binfmt_misc/qemu-i386
# One file per run with the entry on, named by the pid of its shell.
wine32_users=/tmp/sign-maker-wine32-users
wine32_on=

# qemu-i386 keeps the whole span of Wine's preloader as one mapping (its
# segments lie at 0x08048000 and 0x7d400000; the kernel maps only those) and
# puts the stack right after it, below 0x82000000. Wine holds its low area
# and everything above 0x82000000 for Windows memory until the program has
# started, so the Unix side is left with about 20 MiB between the stack and
# 0x7f000000: a 21 MB font file cannot be mapped, and text falls back to
# another face with other metrics. Above a stack that lies past 0x82000000,
# Wine leaves the space from the next 256 MiB boundary on to the Unix side:
# with this size the stack reaches past it, and the Unix side gets 1.7 GiB.
# qemu-i386 reads it in every 32-bit process Wine starts.
export QEMU_STACK_SIZE=$((128 << 20))

# Switches the entry on or off, counting the runs that use it.
# Usage: wine32_switch on|off
wine32_switch() {
  (
    flock -x 9
    mkdir -p "$wine32_users"
    if [[ $1 == on ]]; then
      touch "$wine32_users/$$"
      echo 1 >"$wine32_entry"
      exit
    fi
    rm -f "$wine32_users/$$"
    local user
    for user in "$wine32_users"/*; do
      [[ -e $user ]] || continue
      # Another run still using it, or one killed without its clean-up.
      kill -0 "${user##*/}" 2>/dev/null && exit
      rm -f "$user"
    done
    echo 0 >"$wine32_entry"
  ) 9>"$wine32_users.lock"
}

# Switches the entry on, then starts the Wine session of
# scripts/wine-env.sh in the 32-bit prefix. Fails, saying why, where the
# entry cannot be had.
# Usage: wine32_session_start BUILD_ROOT
wine32_session_start() {
  if [[ ! -w $wine32_entry ]]; then
    echo "no binfmt_misc entry for qemu-i386 ($wine32_entry; scripts/setup.sh registers it):" \
      "32-bit Windows programs cannot run here" >&2
    return 1
  fi
  trap wine32_session_stop EXIT
  trap 'exit 130' INT TERM HUP
  wine32_on=1
  wine32_switch on
  wine_prefix_name=wineprefix32 wine_session_start "$1"
}

wine32_session_stop() {
  wine_session_stop
  if [[ -n $wine32_on ]]; then
    wine32_switch off
    wine32_on=
  fi
  return 0
}
