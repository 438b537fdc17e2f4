#!/usr/bin/env bash
# Runs the installed program from a read-only copy of the install tree on its own Xvfb display: the
# settings and the preview go to the per-user folders and nothing is written beside the executable.
# Usage: e2e_installed.sh cmake build-folder output-folder
set -euo pipefail
cmake=$1
build=$2
out=$3
rm -rf "$out" && mkdir -p "$out"

# A staged install rewrites the build folder's manifest; a real install's manifest must survive it.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp "$manifest" "$out/manifest.saved"
DESTDIR="$out/stage" "$cmake" --install "$build" --prefix /usr/local >"$out/install.log"
if [ -f "$out/manifest.saved" ]; then cp "$out/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
installed=$out/stage/usr/local
unset QT_QPA_PLATFORM XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME
export QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1

fail() { echo "FAIL: $*"; exit 1; }

# Root writes into read-only folders all the same, so as root the program runs as nobody.
run_as=()
if [ "$(id -u)" -eq 0 ]; then run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups); fi

work=$(mktemp -d /tmp/tagsmith-installed.XXXXXX)
chmod 755 "$work"
display=""
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || fail "no free display"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# The read-only install tree, and a home of the user's own.
cp -a "$installed" "$work/tree"
chmod -R a-w "$work/tree"
(cd "$work/tree" && find . -printf '%p %s %T@\n' | sort) >"$out/tree.before"
home=$work/home
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
[ ${#run_as[@]} -eq 0 ] || chown -R nobody:nogroup "$home"

shot() { import -window root "$out/$1.png" 2>/dev/null || echo "(no screenshot: $1)"; }
wait_for_content() {
    for _ in $(seq 150); do cmp -s "$1" "$2" && return 0; sleep 0.1; done
    cmp "$1" "$2" || true
    return 1
}

env HOME="$home" XDG_RUNTIME_DIR="$home/runtime" "${run_as[@]}" "$work/tree/bin/tagsmith" >"$out/app.log" 2>&1 &
app_pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name "^Noname - Tagsmith\$" | head -n 1) ||
    fail "no window titled 'Noname - Tagsmith'"
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
sleep 0.5
shot started

# 1. View > Status Bar by the keyboard (the View menu has no access key): the status bar goes and the
#    per-user settings file says so.
xdotool key alt
sleep 0.3
xdotool key Right Right Down
sleep 0.3
shot view-menu
xdotool key Return
settings=$home/.config/Tagsmith/settings.ini
holds_status_bar_false() { [ -f "$settings" ] && tr -d '\r' <"$settings" | grep -qx "StatusBar=False"; }
for _ in $(seq 100); do holds_status_bar_false && break; sleep 0.1; done
holds_status_bar_false || fail "the per-user settings file $settings does not hold StatusBar=False"
shot status-bar-hidden

# 2. Preview with Ctrl+Tab: the editor text goes to the per-user preview file.
xdotool key ctrl+Tab
printf '<HTML>\r\n<HEAD>\r\n<TITLE>New Page</TITLE>\r\n</HEAD>\r\n<BODY>\r\nHello World\r\n</BODY>\r\n</HTML>\r\n' >"$out/preview.expected"
preview=$home/.cache/Tagsmith/preview.html
wait_for_content "$preview" "$out/preview.expected" || fail "the per-user preview file does not hold the text"
sleep 1
shot preview

kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""

# 3. Nothing was written beside the executable, nor anywhere else in the tree.
(cd "$work/tree" && find . -printf '%p %s %T@\n' | sort) >"$out/tree.after"
diff -u "$out/tree.before" "$out/tree.after" || fail "the install tree changed"
echo "e2e_installed: passed"
