#!/usr/bin/env bash
# Starts the real program on its own Xvfb display, types into it, saves with Ctrl+S and checks the file.
# Usage: e2e.sh path/to/tagsmith output-folder
set -euo pipefail
app=$1
out=$2
rm -rf "$out" && mkdir -p "$out"

. "$(dirname "$0")/xvfb.sh" 90 140


# 1. No file: the template, typed text, Ctrl+S through the real save dialog.
start "Noname - Tagsmith"
xdotool type --delay 30 "Typed "
sleep 0.3
shot started
xdotool key ctrl+s
dialog=$(timeout 10 xdotool search --sync --onlyvisible --name "^Save As\$" | head -n 1) || fail "no save dialog"
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.3
shot save-dialog
xdotool key ctrl+a
xdotool type --delay 20 "$out/first"
xdotool key Return
printf '<HTML>\r\n<HEAD>\r\n<TITLE>New Page</TITLE>\r\n</HEAD>\r\n<BODY>\r\nTyped Hello World\r\n</BODY>\r\n</HTML>\r\n' >"$out/first.expected"
wait_for_content "$out/first.html" "$out/first.expected" || fail "first.html does not hold what was typed"
timeout 10 xdotool search --sync --onlyvisible --name "^first.html - Tagsmith\$" >/dev/null || fail "title after save"
stop

# 2. A file named on the command line (with a space and capitals), typed into, saved with CR LF breaks.
mkdir -p "$out/My Sites"
printf 'line one\nline two\n' >"$out/My Sites/Index.HTML"
start "Index.HTML - Tagsmith" "$out/My Sites/Index.HTML"
xdotool key ctrl+End
xdotool type --delay 30 "end"
xdotool key ctrl+s
printf 'line one\r\nline two\r\nend' >"$out/second.expected"
wait_for_content "$out/My Sites/Index.HTML" "$out/second.expected" || fail "Index.HTML was not saved as typed"
shot saved
stop

echo "e2e: 2 passed, 0 failed"
