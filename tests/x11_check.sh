#!/usr/bin/env bash
# Pagra on a real X server: starts its own Xvfb, opens two files whose names
# hold a space, and reads the screen back. It checks that the main window
# shows its tool bars, its status bar and two viewer windows with silver hex
# pages full of glyphs; then sends keys as a person types them (Page Down,
# Ctrl+T, Ctrl+G with a position and Return) and checks that the active
# viewer's page changes each time; that a key typed after the dialog closed
# still reaches Pagra; and that after Close All the command bar's icons of
# the commands now off look faded. The screenshots stay in ARTIFACTS.
#
#   x11_check.sh PAGRA PAGRA_SHOT ARTIFACTS [--blank]
#
# --blank opens names of missing files, which give empty viewer windows, and
# succeeds only when the page check catches that.
# Exit status 77: Xvfb, xdotool or ImageMagick's import is not installed.
set -uo pipefail

if [ $# -lt 3 ]; then
    echo "usage: $0 PAGRA PAGRA_SHOT ARTIFACTS [--blank]" >&2
    exit 2
fi
for tool in Xvfb xdotool import; do
    if ! command -v "$tool" >/dev/null; then
        echo "x11_check: $tool is not installed: skipped"
        exit 77
    fi
done

pagra=$(realpath "$1")
shot=$(realpath "$2")
artifacts=$(realpath -m "$3")
blank=0
failed=pagra-x11-failed.png
[ "${4:-}" = --blank ] && blank=1 failed=pagra-x11-blank-failed.png

work=$(mktemp -d "${TMPDIR:-/tmp}/pagra-x11.XXXXXX")
mkdir -p "$artifacts" "$work/files"
rm -f "$artifacts/$failed"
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
    echo "x11_check: FAIL: $*" >&2
    [ -s "$work/pagra.log" ] && sed 's/^/pagra: /' "$work/pagra.log" >&2
    [ -f "$work/now.png" ] && cp "$work/now.png" "$artifacts/$failed" \
        && echo "x11_check: the screen at the failure: $artifacts/$failed" >&2
    exit 1
}


# ------------------------------------------------------------------ X server

start_xvfb 1280x1024x24

# --------------------------------------------------------------- the program

cd "$work/files"
if [ $blank = 1 ]; then
    names=("missing one" "missing two")
else
    names=("first file.bin" "second file.txt")
    seq 100000 104000 >"${names[0]}"
    seq -f 'line %05g' 1 3000 >"${names[1]}"
fi
"$pagra" -- "${names[@]}" >"$work/pagra.log" 2>&1 &
pagra_pid=$!

poll 20 find_window || fail "no main window captioned \"Pagra\" came up"

geometry() {
    local X Y WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$main")"
    echo "$X $Y $WIDTH $HEIGHT"
}


# layout PAGES: the main window's parts and PAGES inked pages on the screen
# now; the pages found go to $work/pages.
layout() {
    screenshot || return 1
    # shellcheck disable=SC2046
    "$shot" layout "$work/now.png" $(geometry) "$1" >"$work/layout" 2>"$work/layout.err" || return 1
    { grep "^page " "$work/layout" || true; } | cut -d" " -f2-5 >"$work/pages"
}

show_layout() { cat "$work/layout" "$work/layout.err" >&2; }

if [ $blank = 1 ]; then
    poll 20 layout 0 || { show_layout; fail "the main window was not drawn"; }
    if poll 3 layout 2; then
        show_layout
        fail "empty viewer windows passed for pages"
    fi
    show_layout
    echo "x11_check: empty viewer windows are caught, as they must be"
    exit 0
fi

# As opened, the newest viewer lies over the one before.
poll 20 layout 1 || { show_layout; fail "the window as opened lacks a part"; }
cp "$work/now.png" "$artifacts/pagra-x11-opened.png"
echo "x11_check: as opened: $(geometry)"
show_layout

# Larger, as a person would make it, so both viewer windows are whole.
width=1240
height=800
xdotool windowmove "$main" 0 0 windowsize "$main" $width $height
sized() { [ "$(geometry)" = "0 0 $width $height" ]; }
poll 10 sized || fail "the main window did not take the size $width x $height: $(geometry)"
# New viewer windows open in a cascade, each over the one before: side by
# side, as a person sets them with the Window menu's vertical mosaic.
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]; }
xdotool windowfocus "$main" 2>/dev/null
poll 10 focused || fail "the main window did not take the keyboard focus"
xdotool key alt+w v
whole() { layout 2 && [ "$(awk '$3 >= 400 && $4 >= 300' "$work/pages" | wc -l)" -ge 2 ]; }
poll 15 whole || { show_layout; fail "the two viewer pages are not whole in the larger window"; }
cp "$work/now.png" "$artifacts/pagra-x11.png"
cp "$work/now.png" "$work/start.png"
show_layout
mapfile -t pages <"$work/pages"

xdotool windowfocus "$main" 2>/dev/null
poll 10 focused || fail "the main window did not take the keyboard focus"

changed() { "$shot" changed "$1" "$work/now.png" ${2}; }
status_band() { echo "0 $((height - 22)) $width 22"; }

# ------------------------------------------------------------------ Page Down

xdotool key Next
active=
one_page_changed() {
    screenshot || return 1
    local p n moved=() still=0
    for p in "${pages[@]}"; do
        n=$(changed "$work/start.png" "$p")
        if [ "$n" -gt 200 ]; then moved+=("$p"); elif [ "$n" -gt 0 ]; then still=1; fi
    done
    [ ${#moved[@]} -eq 1 ] && [ $still = 0 ] || return 1
    active=${moved[0]}
    [ "$(changed "$work/start.png" "$(status_band)")" -gt 0 ]
}
poll 10 one_page_changed || fail "Page Down did not change the active viewer's page (and only it) and the offset"
echo "x11_check: Page Down changed the page at $active"
cp "$work/now.png" "$work/paged.png"

# --------------------------------------------------------------------- Ctrl+T

# The inner part of the page, clear of the text view's scroll bars.
read -r ax ay aw ah _ <<<"$active"
inner="$ax $ay $((aw - 24)) $((ah - 24))"
xdotool key ctrl+t
not_hex() {
    screenshot || return 1
    local alike
    alike=$("$shot" columns "$work/paged.png" "$work/now.png" $inner)
    echo "$alike" >"$work/alike"
    [ "$alike" -lt 60 ]
}
poll 10 not_hex || fail "after Ctrl+T the page still has the hex page's glyph columns ($(cat "$work/alike")% alike)"
echo "x11_check: Ctrl+T: glyph columns $(cat "$work/alike")% alike the hex page's"
cp "$work/now.png" "$artifacts/pagra-x11-text.png"
cp "$work/now.png" "$work/text.png"

# --------------------------------------------------------------------- Ctrl+G

xdotool key ctrl+g
find_dialog() {
    dialog=$(xdotool search --all --onlyvisible --pid "$pagra_pid" --name '^Go to \.\.\.$' 2>/dev/null | head -n 1)
    [ -n "$dialog" ]
}
poll 10 find_dialog || fail "Ctrl+G brought no \"Go to ...\" dialog"
dialog_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$dialog" ]; }
poll 5 dialog_focused || xdotool windowfocus "$dialog" 2>/dev/null
poll 5 dialog_focused || fail "the \"Go to ...\" dialog did not take the keyboard focus"
xdotool type --delay 30 5000
xdotool key Return
jumped() {
    find_dialog && return 1
    screenshot || return 1
    [ "$(changed "$work/text.png" "$inner")" -gt 200 ] \
        && [ "$(changed "$work/text.png" "$(status_band)")" -gt 0 ]
}
poll 10 jumped || fail "after Ctrl+G, 5000 and Return the page and the offset did not change"
cp "$work/now.png" "$artifacts/pagra-x11-goto.png"
echo "x11_check: Ctrl+G 5000 moved the page"

cp "$work/now.png" "$work/goto.png"

# ------------------------------------------- keys after the dialog has closed

# No one gives the main window the keyboard back here: Pagra must take it.
xdotool key Next
paged_again() {
    screenshot || return 1
    [ "$(changed "$work/goto.png" "$inner")" -gt 200 ]
}
poll 10 paged_again || fail "Page Down typed after the \"Go to ...\" dialog closed did not reach Pagra"
echo "x11_check: Page Down after the dialog paged"

# ------------------------------------------------------ icons of commands off

read -r row <<<"$("$shot" iconrow "$work/start.png" $(geometry | awk '{print $1, $2, $3, 100}'))" \
    || fail "no command bar icons found"
read -r on_strong on_colour <<<"$("$shot" strength "$work/start.png" $row)"
xdotool key alt+f
xdotool key l
faded() {
    screenshot || return 1
    read -r off_strong off_colour <<<"$("$shot" strength "$work/now.png" $row)"
    [ "$off_colour" -eq 0 ] && [ $((off_strong * 4)) -le $((on_strong + on_colour)) ]
}
poll 10 faded || fail "after Close All (Alt+F, L) the icons of the commands that are off do not look off: \
on $on_strong strong, $on_colour coloured; off $off_strong strong, $off_colour coloured"
cp "$work/now.png" "$artifacts/pagra-x11-closed.png"
echo "x11_check: command icons on: $on_strong strong, $on_colour coloured; off: $off_strong strong, $off_colour coloured"

kill -0 "$pagra_pid" 2>/dev/null || fail "pagra has ended"
echo "x11_check: passed; screenshots in $artifacts"
