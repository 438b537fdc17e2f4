# Sourced by the end-to-end scripts: starts an Xvfb of their own on the first free display in the range
# given (first last), points DISPLAY and the Qt platform at it, and stops it and the program ($app_pid)
# on exit. Then the helpers they share: failing, screenshots (to $out), starting and stopping the
# program ($app), and waiting for a file's content.
export QT_QPA_PLATFORM=xcb
display=""
for n in $(seq "$1" "$2"); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display"; exit 1; }
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

fail() { echo "FAIL: $*"; exit 1; }
shot() { import -window root "$out/$1.png" 2>/dev/null || echo "(no screenshot: $1)"; }

# Starts the program and waits for a window with the given title; sets $win.
start() {
    local title=$1; shift
    "$app" "$@" >"$out/app.log" 2>&1 &
    app_pid=$!
    win=$(timeout 30 xdotool search --sync --onlyvisible --name "^${title}\$" | head -n 1) ||
        fail "no window titled '$title'"
    xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
    sleep 0.5
}

stop() {
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

# Waits up to $3 seconds (10 unless given) for a file to hold exactly the expected bytes.
wait_for_content() {
    for _ in $(seq $((${3:-10} * 10))); do cmp -s "$1" "$2" && return 0; sleep 0.1; done
    cmp "$1" "$2" || true
    return 1
}
