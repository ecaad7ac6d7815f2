#!/usr/bin/env bash
# What a person sees of Pagra's windows on a real X server (an Xvfb of its
# own, with or without the openbox window manager): opens two files, then a
# third and a fourth with Ctrl+O as a person does, and after each finds the
# newest viewer window whole, inside the main window's window area and on
# top of the others; checks that the 5 GiB file's size and the offset of its
# last block show whole in the status bar at the size Pagra chooses, with the
# encoding after them at the bar's right end, and that the yellow tab names
# stand out from their background (contrast ratio at least 4.5:1) in the
# screenshot's pixels. The screenshots stay in ARTIFACTS.
#
#   x11_windows.sh PAGRA PAGRA_SHOT ARTIFACTS [--openbox]
#
# Exit status 77: Xvfb, xdotool or ImageMagick's import is missing, or, with
# --openbox, openbox is.
set -uo pipefail

if [ $# -lt 3 ]; then
    echo "usage: $0 PAGRA PAGRA_SHOT ARTIFACTS [--openbox]" >&2
    exit 2
fi
for tool in Xvfb xdotool xwininfo import; do
    if ! command -v "$tool" >/dev/null; then
        echo "x11_windows: $tool is not installed: skipped"
        exit 77
    fi
done
pagra=$(realpath "$1")
shot=$(realpath "$2")
artifacts=$(realpath -m "$3")
wm=
if [ "${4:-}" = --openbox ]; then
    if ! command -v openbox >/dev/null; then
        echo "x11_windows: openbox is not installed (Debian package openbox): the check with a window manager is skipped"
        exit 77
    fi
    wm=openbox
fi
tag=${wm:+-$wm}

work=$(mktemp -d "${TMPDIR:-/tmp}/pagra-x11w.XXXXXX")
mkdir -p "$artifacts" "$work/files" "$work/home"
mkdir -m 700 "$work/runtime"
rm -f "$artifacts/pagra-x11-windows$tag-failed.png"
xvfb_pid=
wm_pid=
pagra_pid=
source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"

cleanup() {
    stop "$pagra_pid"
    stop "$wm_pid"
    stop "$xvfb_pid"
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "x11_windows$tag: FAIL: $*" >&2
    [ -s "$work/pagra.log" ] && sed 's/^/pagra: /' "$work/pagra.log" >&2
    [ -f "$work/now.png" ] && cp "$work/now.png" "$artifacts/pagra-x11-windows$tag-failed.png" \
        && echo "x11_windows$tag: the screen at the failure: $artifacts/pagra-x11-windows$tag-failed.png" >&2
    exit 1
}
say() { echo "x11_windows$tag: $*"; }

start_xvfb 1600x1200x24
export HOME="$work/home"

if [ -n "$wm" ]; then
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
    poll 20 managed || { cat "$work/wm.log" >&2; fail "openbox did not take over the screen"; }
fi

cd "$work/files"
seq 100000 104000 >"one.bin"
seq -f 'line %05g' 1 3000 >"two.txt"
seq -f 'third %05g' 1 3000 >"three.txt"
truncate -s 5G "big file.bin"
"$pagra" -- one.bin two.txt >"$work/pagra.log" 2>&1 &
pagra_pid=$!

main=
poll 20 find_window || fail "no main window captioned \"Pagra\" came up"
# The main window's inside on the screen. xwininfo, because xdotool's
# position is off by the frame under a reparenting window manager.
geometry() {
    xwininfo -id "$main" 2>/dev/null | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}

# newest_on_top: the page on top is whole, lies inside the window area
# (below the bars and a title bar, above the status bar, within the sides)
# and is the newest: right of and below every other page.
newest_on_top() {
    screenshot || return 1
    local gx gy gw gh
    read -r gx gy gw gh <<<"$(geometry)"
    # shellcheck disable=SC2086
    "$shot" front "$work/now.png" $gx $gy $gw $gh >"$work/front" 2>"$work/front.err" || return 1
    local fx fy fw fh
    read -r _ fx fy fw fh <<<"$(grep '^front ' "$work/front")"
    [ "$fx" -gt "$gx" ] && [ $((fx + fw)) -lt $((gx + gw)) ] || return 1
    [ "$fy" -ge $((gy + 95)) ] && [ $((fy + fh)) -le $((gy + gh - 20)) ] || return 1
    local px py
    while read -r _ px py _; do
        [ "$px" -lt "$fx" ] && [ "$py" -lt "$fy" ] || return 1
    done < <(grep '^page ' "$work/front")
    [ "$(grep -c '^page ' "$work/front")" -ge "$1" ]
}
report() { say "$1: main window $(geometry); $(tr '\n' ';' <"$work/front")"; }

poll 20 newest_on_top 1 || { cat "$work/front" "$work/front.err" >&2; fail "with two files the newest viewer is not whole and on top"; }
cp "$work/now.png" "$artifacts/pagra-x11-windows$tag-two.png"
report "two files"

focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
dialog=
find_dialog() {
    dialog=$(xdotool search --all --onlyvisible --pid "$pagra_pid" --name '^Open$' 2>/dev/null | head -n 1)
    [ -n "$dialog" ]
}
# open_with_dialog NAME: Ctrl+O, the file's full name typed, Return.
open_with_dialog() {
    xdotool windowactivate "$main" 2>/dev/null || xdotool windowfocus "$main" 2>/dev/null
    poll 10 focused "$main" || fail "the main window did not take the keyboard focus"
    xdotool key ctrl+o
    poll 20 find_dialog || fail "Ctrl+O brought no \"Open\" dialog"
    poll 5 focused "$dialog" || xdotool windowfocus "$dialog" 2>/dev/null
    poll 5 focused "$dialog" || fail "the \"Open\" dialog did not take the keyboard focus"
    xdotool type --delay 20 "$work/files/$1"
    xdotool key Return
    gone() { ! find_dialog; }
    poll 20 gone || fail "the \"Open\" dialog did not close after Return"
}

open_with_dialog three.txt
poll 20 newest_on_top 2 || { cat "$work/front" "$work/front.err" >&2; fail "the third viewer is not whole and on top"; }
report "three files"
open_with_dialog "big file.bin"
poll 20 newest_on_top 3 || { cat "$work/front" "$work/front.err" >&2; fail "the fourth viewer is not whole and on top"; }
cp "$work/now.png" "$artifacts/pagra-x11-windows$tag-four.png"
report "four files"

# ----------------------------------------------------- the tab names' contrast

read -r gx gy gw gh <<<"$(geometry)"
"$shot" contrast "$work/now.png" $((gx + 140)) "$gy" $((gw - 140)) 100 >"$work/contrast" \
    || fail "no yellow tab names found"
least=$(sed -n 's/^least //p' "$work/contrast")
say "tab names: $(grep -c '^name ' "$work/contrast") names, least contrast $least:1"
awk -v r="$least" 'BEGIN { exit !(r >= 4.5) }' || { cat "$work/contrast" >&2; fail "tab names reach only $least:1"; }

# ------------------------------------------------ size and offset shown whole

# Go to the end of the 5 GiB file: the offset of its last block and its size
# are both ten digits; the two numbers' ink must be alike wide (digits have
# one advance), so neither is cut. The encoding's name follows them, at the
# right end of the bar, before the size grip.
xdotool windowactivate "$main" 2>/dev/null || xdotool windowfocus "$main" 2>/dev/null
poll 10 focused "$main" || fail "the main window did not take the keyboard focus back"
xdotool key ctrl+g
goto=
find_goto() {
    goto=$(xdotool search --all --onlyvisible --pid "$pagra_pid" --name '^Go to \.\.\.$' 2>/dev/null | head -n 1)
    [ -n "$goto" ]
}
poll 10 find_goto || fail "Ctrl+G brought no \"Go to ...\" dialog"
poll 5 focused "$goto" || xdotool windowfocus "$goto" 2>/dev/null
xdotool type --delay 20 5368709120
xdotool key Return
runs_alike() {
    find_goto && return 1
    screenshot || return 1
    read -r gx gy gw gh <<<"$(geometry)"
    "$shot" ink "$work/now.png" "$gx" $((gy + gh - 20)) "$gw" 18 >"$work/ink" || return 1
    # The last three runs: the offset, the size and the encoding's name.
    local -a r
    mapfile -t r < <(grep '^run ' "$work/ink" | tail -n 3 | awk '{ print $3 - $2 + 1, $3 }')
    [ ${#r[@]} -eq 3 ] || return 1
    numbers="${r[0]%% *} ${r[1]%% *}"
    encoding_gap=$((gx + gw - ${r[2]##* }))
    [ "${r[0]%% *}" -ge 50 ] && [ $((${r[0]%% *} - ${r[1]%% *})) -le 3 ] && [ $((${r[1]%% *} - ${r[0]%% *})) -le 3 ] \
        && [ "$encoding_gap" -le 48 ]
}
poll 15 runs_alike || { cat "$work/ink" >&2; fail "offset 5368708992 and size 5368709120 do not both show whole with the encoding after them"; }
cp "$work/now.png" "$artifacts/pagra-x11-windows$tag-status.png"
say "status bar: the two numbers' ink $numbers px wide; the encoding's ends ${encoding_gap}px short of the window's right edge"

kill -0 "$pagra_pid" 2>/dev/null || fail "pagra has ended"
say "passed; screenshots in $artifacts"
