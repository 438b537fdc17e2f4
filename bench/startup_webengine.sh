#!/usr/bin/env bash
# Cold starts of the program with and without Qt WebEngine linked, alternating in one run on one Xvfb
# display, and whether any browser process exists once the window is up.
# Usage: bench/startup_webengine.sh with/tagsmith without/tagsmith [runs]
# The first program comes from a build with -DTAGSMITH_LINK_WEBENGINE=ON, the second is the usual one,
# which loads the browser module only when Preview is first shown (see README).
set -euo pipefail
with=$1
without=$2
runs=${3:-10}
display=:78
Xvfb $display -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb
sleep 1

# Prints the milliseconds to a visible main window and whether the WebEngine library was loaded; notes
# browser processes seen at that moment.
start_once() {
    local start end pid
    start=$(date +%s%N)
    "$1" >/dev/null 2>&1 &
    pid=$!
    until xdotool search --onlyvisible --name "^Noname - Tagsmith\$" >/dev/null 2>&1; do sleep 0.01; done
    end=$(date +%s%N)
    if ps --ppid $pid -o comm= | grep -q QtWebEngine; then echo "browser process at start-up: $1" >&2; fi
    local loaded=no
    grep -q libQt6WebEngineCore "/proc/$pid/maps" && loaded=yes
    kill $pid
    wait $pid 2>/dev/null || true
    echo "$(((end - start) / 1000000)) $loaded"
}

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

with_times=()
without_times=()
for _ in $(seq "$runs"); do
    read -r ms with_loaded < <(start_once "$with")
    with_times+=("$ms")
    read -r ms without_loaded < <(start_once "$without")
    without_times+=("$ms")
done
sorted() { printf '%s\n' "$@" | sort -n | tr '\n' ' '; }
echo "with WebEngine linked (library loaded: $with_loaded): $(sorted "${with_times[@]}")ms; median $(median "${with_times[@]}") ms"
echo "without WebEngine linked (library loaded: $without_loaded): $(sorted "${without_times[@]}")ms; median $(median "${without_times[@]}") ms"
