#!/usr/bin/env bash
# Times cold starts of the real program to a painted main window on its own Xvfb display.
# Usage: bench/startup.sh path/to/tagsmith [runs]
set -euo pipefail
app=$1
runs=${2:-10}
display=:77
Xvfb $display -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb
sleep 1
times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$app" >/dev/null 2>&1 &
    pid=$!
    # xdotool's own --sync polls only twice a second; poll faster.
    until xdotool search --onlyvisible --name "^Noname - Tagsmith\$" >/dev/null 2>&1; do sleep 0.01; done
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000000 )))
    kill $pid; wait $pid 2>/dev/null || true
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
echo "cold start to a visible main window over $runs runs (ms): $(echo $sorted | tr '\n' ' ')"
echo "median: $(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p") ms"
