#!/usr/bin/env bash
# Drives the text tools of the real program on its own Xvfb display: case conversion from the menu by the
# keyboard with typing right behind it, Find and Replace through the dialogs, and a double click.
# Usage: e2e_texttools.sh path/to/tagsmith output-folder
set -euo pipefail
app=$1
out=$2
rm -rf "$out" && mkdir -p "$out"

. "$(dirname "$0")/xvfb.sh" 141 190


# 1. Lower case of a 4 MB document from the Extra! menu by the keyboard, with "123" typed right behind the
# command: the conversion is whole, and the typing lands afterwards at the caret it left at the start.
line=$'<P CLASS="X">\xDDSTANBUL I\xFE\xFDK \xC7\xD0\xD6\xDC\xDE</P>\r\n'
lower=$'<p class="x">istanbul i\xfe\xfdk \xe7\xf0\xf6\xfc\xfe</p>\r\n'
: >"$out/big.html"
: >"$out/big.expected"
printf '123' >>"$out/big.expected"
block="" lblock=""
for _ in $(seq 1000); do block+=$line; lblock+=$lower; done
for _ in $(seq 100); do printf '%s' "$block" >>"$out/big.html"; printf '%s' "$lblock" >>"$out/big.expected"; done
start "big.html - Tagsmith" "$out/big.html"
xdotool key --delay 120 alt Right Right Right Right Right Down Down Right a 1 2 3
sleep 0.5
shot converting
xdotool key ctrl+s
wait_for_content "$out/big.html" "$out/big.expected" 20 || fail "the conversion and the typing were not kept apart"
stop

# 2. Find and Replace by the keyboard: Find Next selects and gives the editor the focus, Replace All changes
# every occurrence at once, a missing text brings the Information box.
printf '<a href=index.html>Home</a>\r\nabc Abc abc\r\nHome sweet Home\r\n' >"$out/find.html"
start "find.html - Tagsmith" "$out/find.html"
xdotool key alt+e f
timeout 10 xdotool search --sync --onlyvisible --name "^Find\$" >/dev/null || fail "no Find dialog"
xdotool type --delay 30 "Abc"
xdotool key Return
sleep 0.3
shot found
xdotool type --delay 30 "X"
xdotool key alt+e r
timeout 10 xdotool search --sync --onlyvisible --name "^Replace\$" >/dev/null || fail "no Replace dialog"
xdotool type --delay 30 "Home"
xdotool key Tab
xdotool type --delay 30 "Start"
xdotool key alt+a
sleep 0.3
shot replaced-all
xdotool key alt+e r
sleep 0.3
xdotool key Return
timeout 10 xdotool search --sync --onlyvisible --name "^Information\$" >/dev/null || fail "no Information box"
shot not-found
xdotool key Return
sleep 0.3
w=$(xdotool search --onlyvisible --name "^find.html - Tagsmith\$" | head -n 1)
xdotool windowfocus --sync "$w" 2>/dev/null || true
xdotool key ctrl+s
printf '<a href=index.html>Start</a>\r\nabc X abc\r\nStart sweet Start\r\n' >"$out/find.expected"
wait_for_content "$out/find.html" "$out/find.expected" 20 || fail "find and replace did not give the expected text"
stop

# 3. A double click in a word at the start of a line selects the word without the line break before it:
# typing over it keeps every CR LF whole.
word=$(printf 'a%.0s' $(seq 60))
{ printf '<b>\r\n'; for _ in $(seq 10); do printf '%s\r\n' "$word"; done; } >"$out/click.html"
start "click.html - Tagsmith" "$out/click.html"
eval "$(xdotool getwindowgeometry --shell "$win")"
# Text starts just under the menu bar and the tab bar; the fifth line is well inside the word lines.
xdotool mousemove --sync $((X + 150)) $((Y + 52 + 4 * 14))
xdotool click --repeat 2 --delay 80 1
sleep 0.3
shot double-click
xdotool type --delay 30 "X"
xdotool key ctrl+s
sleep 1
crs=$(tr -cd '\r' <"$out/click.html" | wc -c)
lfs=$(tr -cd '\n' <"$out/click.html" | wc -c)
[ "$crs" -eq 11 ] && [ "$lfs" -eq 11 ] || fail "line breaks were broken by typing over the double-clicked word ($crs CR, $lfs LF)"
[ "$(grep -c $'^X\r$' "$out/click.html")" -eq 1 ] || fail "the double click did not select one whole word"
[ "$(grep -c "^$word"$'\r$' "$out/click.html")" -eq 9 ] || fail "other lines changed"
stop

echo "e2e_texttools: 3 passed, 0 failed"
