#!/usr/bin/env bash
# Pagra on a real X server with a UTF-8 text: opens it, switches to the text
# view, searches for "Jörg" typed with xdotool and checks that the match is
# drawn highlighted on the screen. The screenshots stay in ARTIFACTS:
# pagra-x11-utf8.png (the text as opened) and pagra-x11-utf8-found.png.
#
#   x11_encoding.sh PAGRA ARTIFACTS
#
# Exit status 77: Xvfb, xdotool or ImageMagick is not installed.
set -uo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 PAGRA ARTIFACTS" >&2
    exit 2
fi
for tool in Xvfb xdotool import convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "x11_encoding: $tool is not installed: skipped"
        exit 77
    fi
done

pagra=$(realpath "$1")
artifacts=$(realpath -m "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/pagra-x11-enc.XXXXXX")
mkdir -p "$artifacts" "$work/files"
mkdir -m 700 "$work/runtime"
xvfb_pid=
pagra_pid=

source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"

cleanup() {
    stop "$pagra_pid"
    stop "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "x11_encoding: FAIL: $*" >&2
    [ -s "$work/pagra.log" ] && sed 's/^/pagra: /' "$work/pagra.log" >&2
    [ -f "$work/now.png" ] && cp "$work/now.png" "$artifacts/pagra-x11-utf8-failed.png"
    exit 1
}

start_xvfb 1280x1024x24
export LANG=C.UTF-8 LC_ALL=C.UTF-8

cd "$work/files"
printf 'Copyright (C) 1997-2024 Jörg Müller <jm@example.org>\nÀ bientôt, Zoë: ½ € ✓\n' >utf8.txt
"$pagra" -- utf8.txt >"$work/pagra.log" 2>&1 &
pagra_pid=$!

main=
poll 20 find_window || fail "no main window came up"
xdotool windowmove "$main" 0 0 windowsize "$main" 800 640
xdotool windowfocus "$main" 2>/dev/null
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]; }
poll 10 focused || fail "the main window did not take the keyboard focus"

# The file's page on the screen, then the shot to compare with.
hex_page() { screenshot && [ "$(silver)" -gt 20000 ]; }
poll 10 hex_page || fail "no hex page came up"
poll 10 settled
cp "$work/now.png" "$work/before.png"
xdotool key ctrl+t
text_shown() { screenshot && ! cmp -s "$work/now.png" "$work/before.png"; }
poll 10 text_shown || fail "Ctrl+T changed nothing"
# Let the view settle: two screenshots alike.
poll 10 settled
cp "$work/now.png" "$artifacts/pagra-x11-utf8.png"

xdotool key ctrl+f
dialog=
find_dialog() {
    dialog=$(xdotool search --all --onlyvisible --pid "$pagra_pid" --name '^Search$' 2>/dev/null | head -n 1)
    [ -n "$dialog" ]
}
poll 10 find_dialog || fail "Ctrl+F brought no \"Search\" dialog"
xdotool windowfocus "$dialog" 2>/dev/null
xdotool type --delay 40 'Jörg'
xdotool key Return
message() { [ "$(xdotool search --all --onlyvisible --pid "$pagra_pid" --name '^Pagra$' 2>/dev/null | wc -l)" -ge 2 ]; }
poll 20 message || fail "no message box after the search"
highlighted() { screenshot && [ "$(navy)" -gt 100 ]; }
poll 10 highlighted || fail "the match is not highlighted: $(navy) navy pixels"
cp "$work/now.png" "$artifacts/pagra-x11-utf8-found.png"
echo "x11_encoding: \"Jörg\" found and highlighted ($(navy) pixels); screenshots in $artifacts"
