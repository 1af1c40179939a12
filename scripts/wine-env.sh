# Sourced by the scripts that run Windows programs: a private Wine prefix under
# the build root, the zh_CN.UTF-8 locale (ANSI code page 936), no Wine debug
# output, and a headless X server. wine_session_stop ends the wineserver and
# the X server again; it also runs on exit.

export WINEDEBUG=-all
export LC_ALL=zh_CN.UTF-8
export WINEARCH=win64
# No Mono or Gecko installers at the first start of a prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
wine_xvfb_pid=

# Starts the X server (unless told to use the caller's display), the
# wineserver and boots the prefix, BUILD_ROOT/wineprefix unless the caller
# names another one in wine_prefix_name.
# Usage: wine_session_start BUILD_ROOT [use-display]
wine_session_start() {
  export WINEPREFIX="$1/${wine_prefix_name:-wineprefix}"
  mkdir -p "$WINEPREFIX"
  if [[ ${2:-} != use-display || -z ${DISPLAY:-} ]]; then
    local fd_file
    fd_file=$(mktemp)
    Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$fd_file" 2>/dev/null </dev/null &
    wine_xvfb_pid=$!
    for _ in $(seq 100); do [[ -s $fd_file ]] && break; sleep 0.1; done
    export DISPLAY=":$(head -n 1 "$fd_file")"
    rm -f "$fd_file"
  fi
  # A caller with a session of its own (scripts/wine32-env.sh) keeps its
  # clean-up, which ends this one too.
  [[ -n $(trap -p EXIT) ]] || trap wine_session_stop EXIT
  # A wineserver kept alive for the whole run; started this way it does not
  # hold the output pipe of ctest open.
  "$WINESERVER" -p >/dev/null 2>&1 </dev/null
  timeout 120 "$WINE64" wineboot >/dev/null 2>&1 </dev/null
  if [[ ! -f $WINEPREFIX/.sign-configured ]]; then
    # Wine draws its own window frames (there is no window manager), with the
    # glyphs of its caption buttons.
    timeout 60 "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1 </dev/null
    timeout 60 "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 </dev/null
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp -f /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
    touch "$WINEPREFIX/.sign-configured"
  fi
  if [[ ! -f $WINEPREFIX/.sign-gui-font ]]; then
    # The default GUI font of code page 936 is SimSun, which Debian does not
    # have; Wine would fall back to WenQuanYi Micro Hei, which has no size
    # with 12-px lines. The Ming face of fonts-arphic-uming (Wine finds it
    # through fontconfig) answers to that name instead: like SimSun, it has
    # 12-px lines with 12-px-wide characters at the size the windows use.
    # A marker of its own, so that prefixes made before get it too.
    timeout 60 "$WINE64" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v SimSun /t REG_SZ \
      /d 'AR PL UMing CN' /f >/dev/null 2>&1 </dev/null &&
      touch "$WINEPREFIX/.sign-gui-font"
  fi
}

wine_session_stop() {
  [[ -n ${WINEPREFIX:-} ]] && timeout 30 "$WINESERVER" -k >/dev/null 2>&1
  if [[ -n $wine_xvfb_pid ]]; then
    kill "$wine_xvfb_pid" 2>/dev/null
    wait "$wine_xvfb_pid" 2>/dev/null
    wine_xvfb_pid=
  fi
  return 0
}
