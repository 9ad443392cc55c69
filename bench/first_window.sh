#!/usr/bin/env bash
# Time to the first mapped window: tovik against a bare Qt 6 window of the
# same size, each started RUNS times under its own Xvfb, timed from the fork to
# the window's MapNotify (bench/first_window/map_notify.c) rather than with
# `xdotool --sync`, which polls every half second.
#
#   bench/first_window.sh [BUILD_DIR] [RUNS]     (default build-bench, 15 runs)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build-bench}
runs=${2:-15}
work=$(mktemp -d)
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
trap 'kill ${xvfb:-0} 2>/dev/null || true; rm -rf "$work"' EXIT
cc -O2 -o "$work/map_notify" "$top/bench/first_window/map_notify.c" -lX11
g++ -O2 -fPIC -o "$work/bare_window" "$top/bench/first_window/bare_window.cpp" $(pkg-config --cflags --libs Qt6Widgets)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export XDG_RUNTIME_DIR=$work/runtime DISPLAY=$display QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
# The first start lays out the data root and the settings: not measured.
"$work/map_notify" 1 "$build/bin/tovik" --screen 480x640 >/dev/null
bare=$("$work/map_notify" "$runs" "$work/bare_window" | awk '/median/ {print $2}')
tovik=$("$work/map_notify" "$runs" "$build/bin/tovik" --screen 480x640 | awk '/median/ {print $2}')
echo "bare Qt 6 window: $bare ms (median of $runs)"
echo "tovik:            $tovik ms (median of $runs)"
awk -v t="$tovik" -v b="$bare" 'BEGIN { printf "ratio: %.2f (target <= 1.5)\n", t / b }'
