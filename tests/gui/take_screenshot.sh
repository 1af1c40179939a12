#!/usr/bin/env bash
# Shows the GUI fixture's main window and picture showcase under Wine and
# saves a screenshot of the X screen for a person to look at.
# Usage: take_screenshot.sh <runner> <gui_fixture.exe> <output.png>
# The runner is scripts/wine-exec or scripts/wine32-exec, as the fixture's
# build. Runs inside the Wine session of scripts/test.sh (WINEPREFIX, DISPLAY).
set -u
runner=$1
fixture=$2
output=$3
mkdir -p "$(dirname "$output")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

WINE_TIMEOUT=60 "$runner" "$fixture" showcase "Z:$work/log" "Z:$work/stop" \
  >/dev/null 2>&1 </dev/null &
pid=$!
for _ in $(seq 300); do
  grep -q ready "$work/log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q ready "$work/log" 2>/dev/null; then
  echo "the showcase did not come up"
  kill "$pid" 2>/dev/null
  wait "$pid"
  exit 1
fi
import -window root "$output"
shot=$?
touch "$work/stop"
wait "$pid"
code=$?
[[ $shot -eq 0 && $code -eq 0 ]] || { echo "screenshot $shot, fixture exit $code"; exit 1; }
echo "saved $output"
