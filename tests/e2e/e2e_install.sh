#!/usr/bin/env bash
# Installs the build into temporary DESTDIRs and checks the installed files and the installed program.
# Usage: e2e_install.sh cmake build-folder install-prefix output-folder
set -euo pipefail
cmake=$1
build=$2
prefix=$3
out=$4
rm -rf "$out" && mkdir -p "$out"

fail() { echo "FAIL: $*"; exit 1; }
for tool in desktop-file-validate appstreamcli man rsvg-convert compare; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh test installs it)"
done

# A staged install rewrites the build folder's manifest; a real install's manifest must survive it.
manifest=$build/install_manifest.txt
[ -f "$manifest" ] && cp "$manifest" "$out/manifest.saved"
restore_manifest() {
    if [ -f "$out/manifest.saved" ]; then cp "$out/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
}
trap restore_manifest EXIT

icons="16 32 48 128 256"
expected_files() {
    local p=${1#/}
    {
        echo "$p/bin/tagsmith"
        echo "$p/lib/tagsmith/tagsmith_webbrowser.so"
        echo "$p/share/applications/tagsmith.desktop"
        echo "$p/share/metainfo/com.orvane.tagsmith.metainfo.xml"
        echo "$p/share/man/man1/tagsmith.1"
        echo "$p/share/icons/hicolor/scalable/apps/tagsmith.svg"
        for s in $icons; do echo "$p/share/icons/hicolor/${s}x${s}/apps/tagsmith.png"; done
    } | sort
}

# Installs into a fresh DESTDIR (with the given --prefix, if any) and checks that exactly the expected
# files arrive there.
stage() {
    local dest=$1 where=$2; shift 2
    DESTDIR=$dest "$cmake" --install "$build" "$@" >"$dest.log" 2>&1 || { cat "$dest.log"; fail "install into $dest"; }
    (cd "$dest" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$dest.found"
    expected_files "$where" >"$dest.expected"
    diff -u "$dest.expected" "$dest.found" || fail "installed files differ from the expected list ($where)"
}

# 1. The configured prefix, and a prefix chosen at install time.
stage "$out/stage" "$prefix"
stage "$out/opt" /opt/tagsmith --prefix /opt/tagsmith
root=$out/stage$prefix
[ -x "$root/bin/tagsmith" ] || fail "the installed program is not executable"

# 2. The desktop entry passes the validator and names the installed program and icon.
entry=$root/share/applications/tagsmith.desktop
desktop-file-validate "$entry" >"$out/desktop-file-validate.log" 2>&1 ||
    { cat "$out/desktop-file-validate.log"; fail "desktop-file-validate"; }
if grep -E "error|warning" "$out/desktop-file-validate.log"; then fail "desktop-file-validate complains"; fi
grep -qx "Exec=tagsmith %f" "$entry" || fail "Exec does not start the installed program with the file"
grep -qx "Icon=tagsmith" "$entry" || fail "Icon does not name the installed icon"

# 3. The metainfo file passes the validator and points at the installed desktop entry and program.
metainfo=$root/share/metainfo/com.orvane.tagsmith.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$out/appstream.log" 2>&1 || { cat "$out/appstream.log"; fail "appstreamcli validate"; }
grep -q "<id>com.orvane.tagsmith</id>" "$metainfo" || fail "the component id is not the file's name"
grep -q '<launchable type="desktop-id">tagsmith.desktop</launchable>' "$metainfo" || fail "launchable"
grep -q "<binary>tagsmith</binary>" "$metainfo" || fail "provided binary"

# 4. The manual page renders without any of groff's warnings and carries the program's version.
MANWIDTH=80 man --warnings=w -l "$root/share/man/man1/tagsmith.1" >"$out/man.txt" 2>"$out/man.err" ||
    { cat "$out/man.err"; fail "man -l"; }
[ ! -s "$out/man.err" ] || { cat "$out/man.err"; fail "man -l warns"; }
grep -q "^Tagsmith 1.10 " "$out/man.txt" || fail "the manual page does not carry the version"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES; do
    grep -qx "$section" "$out/man.txt" || fail "the manual page has no $section section"
done

# 5. Every PNG has its size and is the SVG's picture (a render of today's SVG, up to rounding).
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'; }
svg=$root/share/icons/hicolor/scalable/apps/tagsmith.svg
for s in $icons; do
    png=$root/share/icons/hicolor/${s}x${s}/apps/tagsmith.png
    [ "$(png_size "$png")" = "${s}x${s}" ] || fail "$png is $(png_size "$png"), not ${s}x${s}"
    rsvg-convert -w "$s" -h "$s" "$svg" -o "$out/render-$s.png"
    diff_pixels=$(compare -metric AE -fuzz 3% "$png" "$out/render-$s.png" null: 2>&1) || true
    [ "$diff_pixels" = 0 ] ||
        fail "the ${s}x${s} PNG is not the SVG's picture ($diff_pixels pixels differ; run scripts/render-icons.sh)"
done

# 6. The installed program answers --version and --help on standard output, with no display at all.
no_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }
for option in --version --help; do
    no_display "$root/bin/tagsmith" "$option" >"$out/stdout$option" 2>"$out/stderr$option" ||
        fail "tagsmith $option exits with $?"
    [ ! -s "$out/stderr$option" ] || { cat "$out/stderr$option"; fail "tagsmith $option writes to standard error"; }
done
[ "$(cat "$out/stdout--version")" = "Tagsmith 1.10" ] || fail "--version prints '$(cat "$out/stdout--version")'"
head -n 1 "$out/stdout--help" | grep -q "^Usage: tagsmith" || fail "--help prints no usage"
grep -q -- "--version" "$out/stdout--help" || fail "--help does not name --version"
[ "$(ls -A "$root/bin")" = tagsmith ] || fail "something was written beside the program: $(ls -A "$root/bin")"

echo "e2e_install: passed"
