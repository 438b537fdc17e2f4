#!/usr/bin/env bash
# Starts the real program on its own Xvfb display and inserts code from the menus by the keyboard alone:
# a META tag through the tag wizard, a symbol by its access key and a date stamp; then saves and checks
# the bytes.
# Usage: e2e_insertion.sh path/to/tagsmith output-folder
set -euo pipefail
app=$1
out=$2
rm -rf "$out" && mkdir -p "$out"

. "$(dirname "$0")/xvfb.sh" 141 190

# Opens the menu n places left of File (Help is 1) with Alt+F and the Left key, which, unlike Right,
# never opens a submenu on its way.
# Each key waits for the menu it opens, also on a busy machine.
open_menu() {
    xdotool key alt+f
    sleep 0.6
    for _ in $(seq "$1"); do xdotool key Left; sleep 0.4; done
}
keys() {
    for k in "$@"; do xdotool key "$k"; sleep 0.4; done
}

# The stamps follow the locale of the time formats; a day-first one with a four-digit year is fixed here.
LC_TIME=ru_RU.UTF-8 "$app" >"$out/app.log" 2>&1 &
app_pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name "^Noname - Tagsmith\$" | head -n 1) ||
    fail "no main window"
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 0.5

# 1. "* Quick Code *", "HEAD Tags", "<META>": the wizard opens; type a name and a content, press Enter.
open_menu 4
keys Return Down Return
wizard=$(timeout 10 xdotool search --sync --onlyvisible --name "^Tag Wizard\$" | head -n 1) || fail "no tag wizard"
xdotool windowfocus --sync "$wizard" 2>/dev/null || true
sleep 0.3
xdotool type --delay 30 "Description"
xdotool key Tab
xdotool type --delay 30 'Shop "A&B"'
xdotool key Return
sleep 0.5
shot wizard
# The wizard stays open after OK; Escape closes it.
xdotool search --onlyvisible --name "^Tag Wizard\$" >/dev/null || fail "the wizard closed on OK"
xdotool key Escape
for _ in $(seq 50); do xdotool search --onlyvisible --name "^Tag Wizard\$" >/dev/null || break; sleep 0.1; done
xdotool search --onlyvisible --name "^Tag Wizard\$" >/dev/null && fail "Escape did not close the wizard"
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 0.3

# 2. "Symbols" is the last submenu: Up from the first one, Right to open it, R for "&#174; Registered".
open_menu 4
keys Up Right r

# 3. "Extra!", "Add Date", its first item: the short date.
open_menu 2
keys Right
shot add-date
day_before=$(date +%d.%m.%Y)
xdotool key Return
today=$(date +%d.%m.%Y)
sleep 0.3
shot inserted

xdotool key ctrl+s
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "^Save As\$" | head -n 1) || fail "no save dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 20 "$out/meta"
xdotool key Return
expected() {
    printf '<HTML>\r\n<HEAD>\r\n<TITLE>New Page</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<META NAME="Description" CONTENT="Shop "A&B"">&#174;%sHello World\r\n</BODY>\r\n</HTML>\r\n' "$1"
}
expected "$today" >"$out/meta.expected"
# Around midnight the stamp may hold the day before.
expected "$day_before" >"$out/meta.expected-before"
wait_for_content "$out/meta.html" "$out/meta.expected" || cmp -s "$out/meta.html" "$out/meta.expected-before" ||
    fail "meta.html does not hold the inserted code"

echo "e2e_insertion: 1 passed, 0 failed"
