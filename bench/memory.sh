#!/usr/bin/env bash
# Opens a generated web page (code page 1254, CR LF) in the real program on its own Xvfb display and
# reports the time until the window shows it, the peak RSS and the RSS once settled.
# Usage: bench/memory.sh path/to/tagsmith [megabytes]
set -euo pipefail
app=$1
megabytes=${2:-100}
work=$(mktemp -d)
n=$((300 + RANDOM % 200))
while [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
display=:$n
Xvfb $display -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display QT_QPA_PLATFORM=xcb

page=$work/page.html
python3 - "$page" "$megabytes" <<'PY'
import random, sys
random.seed(1)
target = int(sys.argv[2]) * 1024 * 1024
words = [b"<p>", b"</p>", b'<div class="k">', b"</div>", b"Merhaba", b"d\xfcnya", b"\xfe\xf0\xfd\xdd",
         b"\xc7ay", b"<%= x %>", b"<?php echo $a; ?>", b"ta\xfe", b"g\xf6z", b"text", b"and", b"more"]
out = bytearray()
while len(out) < target:
    out += b" ".join(random.choice(words) for _ in range(random.randint(3, 12))) + b"\r\n"
open(sys.argv[1], "wb").write(out)
print("page: %.1f MB, %d lines" % (len(out) / 1048576, out.count(b"\n")))
PY
sleep 1
start=$(date +%s%N)
"$app" "$page" >/dev/null 2>&1 &
pid=$!
until xdotool search --onlyvisible --name "^page.html - Tagsmith\$" >/dev/null 2>&1; do sleep 0.02; done
end=$(date +%s%N)
sleep 3
status() { awk -v k="$1:" '$1 == k { printf "%.0f MB", $2 / 1024 }' /proc/$pid/status; }
echo "window shows the page after $(( (end - start) / 1000000 )) ms; peak RSS $(status VmHWM)," \
    "settled RSS $(status VmRSS) ($(status RssAnon) anonymous)"
kill $pid
wait $pid 2>/dev/null || true
