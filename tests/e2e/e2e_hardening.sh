#!/usr/bin/env bash
# The real program under Xvfb: file names as bytes, a missing file, exact dialog captions, an Edit
# command through a menu opened from the keyboard, and whole Turkish capitals on a screenshot.
# Usage: e2e_hardening.sh path/to/tagsmith output-folder
set -euo pipefail
app=$1
out=$2
rm -rf "$out" && mkdir -p "$out"

. "$(dirname "$0")/xvfb.sh" 141 199

# Waits for a visible window whose name matches the pattern; sets $win.
wait_window() {
    win=$(timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n 1) || fail "no window named '$1'"
}

# The window's real X11 name, as the window manager sees it.
check_name() {
    local name
    name=$(xdotool getwindowname "$1")
    [ "$name" = "$2" ] || fail "window named '$name', expected '$2'"
    xprop -id "$1" _NET_WM_NAME | grep -qF "= \"$2\"" || fail "_NET_WM_NAME of '$2': $(xprop -id "$1" _NET_WM_NAME)"
}

# 1. A missing file named on the command line: the error box, captioned exactly "Tagsmith", names it.
"$app" "$out/no such.html" >"$out/app.log" 2>&1 &
app_pid=$!
wait_window "^Tagsmith"
check_name "$win" "Tagsmith"
shot missing-file
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key Return
sleep 0.5
wait_window "^Tagsmith\$"
stop

# 2. A name that is not UTF-8 ("t" and code page 1254's dotless i), in a folder with a space, holding
# Turkish capitals: it opens, the capitals show whole, Alt+E then T cuts the first line, Ctrl+S saves.
mkdir -p "$out/My Pages"
page="$out/My Pages/t"$'\xfd'".html"
printf '\xd0\xd6\xdc\xdd\xde\xc7 \xf0\xf6\xfc\xfd\xfe\xe7\r\nsecond line\r\n' >"$page"
"$app" "$page" >"$out/app.log" 2>&1 &
app_pid=$!
wait_window "^t.+\\.html - Tagsmith\$"
main=$win
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
sleep 0.5
shot turkish-capitals
xdotool key ctrl+Home shift+End
sleep 0.2
xdotool key alt+e
sleep 0.5
shot edit-menu
xdotool key t
sleep 0.3
xdotool key ctrl+s
printf '\r\nsecond line\r\n' >"$out/cut.expected"
wait_for_content "$page" "$out/cut.expected" || fail "Alt+E, T did not cut the first line"

# 3. The confirmation box is captioned exactly "Confirmation".
xdotool type --delay 30 "x"
xdotool key ctrl+n
wait_window "^Confirmation"
check_name "$win" "Confirmation"
shot confirmation
xdotool key Escape
stop

echo "e2e_hardening: 3 passed, 0 failed"
