#!/usr/bin/env bash
# The real program's Preview tab and printing on its own Xvfb display: no browser process before the
# first switch to Preview, the page shown, and a print to a PDF file through Qt's print dialog.
# Usage: e2e_preview.sh path/to/tagsmith output-folder
set -euo pipefail
app=$(realpath "$1")
out=$2
rm -rf "$out" && mkdir -p "$out/home"
# The print dialog proposes print.pdf in the working folder.
export HOME="$out/home"
cd "$out/home"

. "$(dirname "$0")/xvfb.sh" 141 190
children() { ps --ppid "$app_pid" -o comm= | tr '\n' ' '; }

preview="$(dirname "$app")/preview.html"
rm -f "$preview"
"$app" >"$out/app.log" 2>&1 &
app_pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name "^Noname - Tagsmith\$" | head -n 1) ||
    fail "no main window"
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 0.5

# 1. Start-up leaves the browser engine alone: no process, not even its library loaded.
sleep 1
[ -z "$(children)" ] || fail "processes before the first preview: $(children)"
if grep -q libQt6WebEngineCore "/proc/$app_pid/maps"; then fail "Qt WebEngine loaded at start-up"; fi
[ ! -e "$preview" ] || fail "preview.html written at start-up"

# 2. Ctrl+Tab to Preview writes the template beside the executable and starts the engine.
xdotool key ctrl+Tab
printf '<HTML>\r\n<HEAD>\r\n<TITLE>New Page</TITLE>\r\n</HEAD>\r\n<BODY>\r\nHello World\r\n</BODY>\r\n</HTML>\r\n' \
    >"$out/template.expected"
wait_for_content "$preview" "$out/template.expected" || fail "preview.html does not hold the editor text"
for _ in $(seq 100); do [[ "$(children)" == *QtWebEngine* ]] && break; sleep 0.1; done
[[ "$(children)" == *QtWebEngine* ]] || fail "no browser process after the switch"
grep -q libQt6WebEngineCore "/proc/$app_pid/maps" || fail "Qt WebEngine not loaded after the switch"
sleep 2
shot preview
# The browser draws with OpenGL, for which Qt remakes the window's native surface: without a window
# manager nobody gives the new window the keyboard focus, so the script does.
win=$(xdotool search --onlyvisible --name "^Noname - Tagsmith\$" | head -n 1) || fail "main window gone"
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"

# 3. Back to Code, then File > Print through the access keys; Qt's dialog prints to a PDF file.
xdotool key ctrl+Tab
sleep 0.5
xdotool key alt+f
sleep 0.5
xdotool key p
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name "^Print" | head -n 1) || fail "no print dialog"
sleep 0.5
shot print-dialog
xdotool key Return
for _ in $(seq 100); do [ -s "$out/home/print.pdf" ] && break; sleep 0.1; done
sleep 0.5
pdftotext "$out/home/print.pdf" "$out/print.txt" || fail "no PDF printed"
grep -q "Hello World" "$out/print.txt" || fail "the printed PDF lacks the text"
[ "$(grep -c '[A-Za-z]' "$out/print.txt")" -eq 8 ] || fail "the printed PDF does not have the template's 8 lines"

# 4. File > Print Setup opens Qt's page set-up dialog; Escape leaves it. A closed dialog leaves no focus
# behind without a window manager.
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 0.3
xdotool key alt+f
sleep 0.5
xdotool key u
setup=$(timeout 20 xdotool search --sync --onlyvisible --name "^Page Setup" | head -n 1) ||
    fail "no page set-up dialog"
shot page-setup
xdotool key Escape
sleep 0.5
if xdotool search --onlyvisible --name "^Tagsmith\$" >/dev/null 2>&1; then fail "an error box came up"; fi

echo "e2e preview: 4 passed, 0 failed"
