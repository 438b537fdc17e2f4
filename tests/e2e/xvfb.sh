# Sourced by the end-to-end scripts: starts an Xvfb of their own on the first free display in the range
# given (first last), points DISPLAY and the Qt platform at it, and stops it and the program ($app_pid)
# on exit. Screenshots go to $out.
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
