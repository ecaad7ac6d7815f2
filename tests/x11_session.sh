# Shared by the X checks: a private Xvfb and the Pagra process on it.
# Sourced, not run. The sourcing script defines fail(), sets work, and
# keeps pagra_pid and xvfb_pid (empty until started).

# Ends one process that the check started: politely, then for good.
stop() {
    local pid=$1 i
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for i in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# poll SECONDS COMMAND...: runs COMMAND until it succeeds or time runs out.
poll() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -ge $deadline ] && return 1
        [ -z "$pagra_pid" ] || kill -0 "$pagra_pid" 2>/dev/null || fail "pagra has ended"
        sleep 0.1
    done
}

# start_xvfb WxHxD: an X server of the check's own, made the display.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$1" -br -nolisten tcp -noreset \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    poll 15 test -s "$work/display" || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
    export DISPLAY=":$(head -n 1 "$work/display")"
    export QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=0 XDG_RUNTIME_DIR="$work/runtime"
    unset WAYLAND_DISPLAY
}

# find_window: sets main to Pagra's main window, once it is shown.
find_window() {
    main=$(xdotool search --all --onlyvisible --pid "$pagra_pid" --name '^Pagra$' 2>/dev/null | head -n 1)
    [ -n "$main" ]
}

screenshot() { import -window root "$work/now.png" 2>/dev/null; }

# pixels COLOUR: how many pixels of the last screenshot have that colour;
# navy: a highlight's, silver: a hex page's.
pixels() { convert "$work/now.png" -alpha off -fill white +opaque "$1" -fill black -opaque "$1" \
    -negate -format '%[fx:round(mean*w*h)]' info: 2>/dev/null; }
navy() { pixels '#000080'; }
silver() { pixels '#c0c0c0'; }

# settled: a new screenshot, alike the one before it.
settled() { cp "$work/now.png" "$work/prev.png"; screenshot && cmp -s "$work/now.png" "$work/prev.png"; }
