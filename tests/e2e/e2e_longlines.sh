#!/usr/bin/env bash
# The real program on a minified page (2 MB on one line) under Xvfb: it opens, keys at both ends of the
# line edit it, the primary selection offered to other programs holds the page's own text, and the saved
# file holds exactly the page with the typed text.
# Usage: e2e_longlines.sh path/to/tagsmith output-folder
set -euo pipefail
app=$1
out=$2
rm -rf "$out" && mkdir -p "$out"

. "$(dirname "$0")/xvfb.sh" 251 299

wait_for_file() {
    for _ in $(seq 100); do [ -s "$1" ] && [ "$(stat -c %Y "$1")" -ge "$2" ] && return 0; sleep 0.1; done
    return 1
}

# One line of about 2 MB: tags and code page 1254 letters.
page="$out/min.html"
python3 - "$page" <<'EOF'
import sys
piece = b'<p class="x">G\xfczel \xfe\xf0\xfd\xdd</p><a href="#">link</a>'
open(sys.argv[1], 'wb').write(piece * (2 * 1024 * 1024 // len(piece)))
EOF
cp "$page" "$out/original.html"

start "min\\.html - Tagsmith" "$page"
shot opened

# 1. The first rows selected with the keyboard: another program reads the page's text, with no mark
# where the line is cut into rows.
xdotool key ctrl+Home shift+Down shift+Down shift+Down
sleep 0.5
shot selected
xclip -o -selection primary >"$out/primary.txt" 2>/dev/null || fail "no primary selection"
python3 - "$out/original.html" "$out/primary.txt" <<'EOF' || fail "the primary selection is not the page's text"
import sys
page = open(sys.argv[1], 'rb').read().decode('cp1254', errors='strict')
got = open(sys.argv[2], 'rb').read().decode('utf-8')
assert len(got) > 300, len(got)
assert '\u21b5' not in got and '\n' not in got, repr(got[:200])
assert page.startswith(got), (repr(got[:120]), repr(page[:120]))
EOF

# 2. Typing at the end and at the start of the line, then Ctrl+S.
before=$(date +%s)
sleep 1
xdotool key ctrl+End
xdotool type --delay 20 "END"
xdotool key ctrl+Home
xdotool type --delay 20 "START"
xdotool key ctrl+s
wait_for_file "$page" $((before + 1)) || fail "Ctrl+S did not save"
sleep 0.5
shot saved
python3 - "$out/original.html" "$page" <<'EOF' || fail "the saved file is not the page with the typed text"
import sys
original = open(sys.argv[1], 'rb').read()
saved = open(sys.argv[2], 'rb').read()
assert saved == b'START' + original + b'END', (len(saved), len(original), saved[:40], saved[-40:])
EOF
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"

echo "e2e_longlines: 2 passed, 0 failed"
