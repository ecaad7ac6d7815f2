#!/usr/bin/env bash
# Pagra on a real X server with a log of 64 MiB: Find all (Ctrl+Shift+F) of a
# regular expression typed with xdotool, the results pane filling with rows
# whose matches are marked, then End and Return in the list, as a person
# goes to the last match, and the match highlighted in its window. The
# screenshots stay in ARTIFACTS: pagra-x11-findall.png (the list) and
# pagra-x11-findall-opened.png (the last match shown).
#
#   x11_findall.sh PAGRA ARTIFACTS
#
# Exit status 77: Xvfb, xdotool or ImageMagick is not installed.
set -uo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 PAGRA ARTIFACTS" >&2
    exit 2
fi
for tool in Xvfb xdotool import convert; do
    if ! command -v "$tool" >/dev/null; then
        echo "x11_findall: $tool is not installed: skipped"
        exit 77
    fi
done

pagra=$(realpath "$1")
artifacts=$(realpath -m "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/pagra-x11-findall.XXXXXX")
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
    echo "x11_findall: FAIL: $*" >&2
    [ -s "$work/pagra.log" ] && sed 's/^/pagra: /' "$work/pagra.log" >&2
    [ -f "$work/now.png" ] && cp "$work/now.png" "$artifacts/pagra-x11-findall-failed.png"
    exit 1
}

start_xvfb 1280x1024x24

# 64 MiB of ordinary lines with an error line every 2 MiB or so: 32 matches.
cd "$work/files"
seq -f '2026-12-17 10:00:00 INFO worker handled request %08g in 12 ms' 1 1000000 | head -c $((64 << 20)) >quiet.part
awk 'NR % 30000 == 0 { print "2026-12-17 11:00:00 ERROR 503 user=alice login failed" } { print }' quiet.part >app.log
rm quiet.part
expected=$(grep -c 'ERROR 503 user=alice' app.log)
"$pagra" -- app.log >"$work/pagra.log" 2>&1 &
pagra_pid=$!

main=
poll 20 find_window || fail "no main window came up"
xdotool windowmove "$main" 0 0 windowsize "$main" 1000 900
xdotool windowfocus "$main" 2>/dev/null
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]; }
poll 10 focused || fail "the main window did not take the keyboard focus"

# The match's mark in the list (navy: the highlight in a page).
marked() { pixels '#ffde00'; }

hex_page() { screenshot && [ "$(silver)" -gt 20000 ]; }
poll 10 hex_page || fail "no hex page came up"

xdotool key ctrl+shift+f
dialog=
find_dialog() {
    dialog=$(xdotool search --all --onlyvisible --pid "$pagra_pid" --name '^Search$' 2>/dev/null | head -n 1)
    [ -n "$dialog" ]
}
poll 10 find_dialog || fail "Ctrl+Shift+F brought no \"Search\" dialog"
xdotool windowfocus "$dialog" 2>/dev/null
xdotool type --delay 30 'ERROR [0-9]{3} user=[a-z]+'
# The "Regular expression" box by its key, seen ticked before Return.
poll 10 settled
cp "$work/now.png" "$work/typed.png"
xdotool key alt+r
ticked() { screenshot && ! cmp -s "$work/now.png" "$work/typed.png"; }
poll 10 ticked || fail "Alt+R did not tick the \"Regular expression\" box"
xdotool key Return
closed() { ! find_dialog; }
poll 10 closed || fail "the \"Search\" dialog stayed open"

# Rows with their matches marked fill the pane as the scan goes.
listed() { screenshot && [ "$(marked)" -gt 2000 ]; }
poll 60 listed || fail "no marked matches listed: $(marked) pixels of the mark"
poll 30 settled
cp "$work/now.png" "$artifacts/pagra-x11-findall.png"

# Into the list where its marks are, then End and Return: the last match's
# block, highlighted.
read -r w h x y < <(convert "$work/now.png" -alpha off -fill black +opaque '#ffde00' -trim \
    -format '%w %h %X %Y\n' info: 2>/dev/null)
[ -n "${y:-}" ] || fail "no place of the marks found"
xdotool mousemove $((x + w / 2)) $((y + 5)) click 1
cp "$work/now.png" "$work/list.png"
xdotool key End Return
opened() { screenshot && [ "$(navy)" -gt 300 ] && ! cmp -s "$work/now.png" "$work/list.png"; }
poll 20 opened || fail "End and Return in the list showed no highlighted match: $(navy) navy pixels"
poll 10 settled
cp "$work/now.png" "$artifacts/pagra-x11-findall-opened.png"
echo "x11_findall: $expected matches in the log; the list marked ($(marked) pixels), the last one opened and highlighted ($(navy) pixels); screenshots in $artifacts"
