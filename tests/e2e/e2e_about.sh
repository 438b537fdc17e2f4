#!/usr/bin/env bash
# Starts the real program on its own Xvfb display and opens and closes the about box from the Help menu.
# Usage: e2e_about.sh path/to/tagsmith output-folder
set -euo pipefail
app=$1
out=$2
rm -rf "$out" && mkdir -p "$out"

. "$(dirname "$0")/xvfb.sh" 141 190

# Waits until no visible window has the given title.
wait_gone() {
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

"$app" >"$out/app.log" 2>&1 &
app_pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name "^Noname - Tagsmith\$" | head -n 1) ||
    fail "no main window"
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 0.5

# 1. Help menu by its access key, About by its own: the box comes up; Enter presses OK.
xdotool key alt+h
sleep 0.3
xdotool key a
about=$(timeout 10 xdotool search --sync --onlyvisible --name "^About Tagsmith\$" | head -n 1) ||
    fail "no about box after Alt+H, A"
sleep 0.3
shot about
read -r width height < <(xdotool getwindowgeometry "$about" | awk '/Geometry/ { split($2, s, "x"); print s[1], s[2] }')
[ "$width" = 234 ] && [ "$height" = 161 ] || fail "about box is ${width}x${height}, not 234x161"
xdotool key Return
wait_gone "About Tagsmith" || fail "Enter did not close the about box"

# 2. A second time, moving over the web link first, then closed with a click on OK.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key alt+h
sleep 0.3
xdotool key a
about=$(timeout 10 xdotool search --sync --onlyvisible --name "^About Tagsmith\$" | head -n 1) ||
    fail "no second about box"
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$about")"
xdotool mousemove $((X + 120)) $((Y + 70))
sleep 0.3
shot about-link
xdotool mousemove $((X + 108)) $((Y + 140)) click 1
wait_gone "About Tagsmith" || fail "OK did not close the about box"
shot closed
kill -0 "$app_pid" 2>/dev/null || fail "the program ended with the about box"

echo "e2e_about: 2 passed, 0 failed"
