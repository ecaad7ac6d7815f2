#!/usr/bin/env bash
# The README's two commands on a machine that lacks packages: run from a
# clean copy of the scripts, against stand-ins for dpkg-query and apt-get put
# first on PATH, which report the packages of $missing as not installed and
# record what they are asked. Checks that the missing packages are named in
# the "installing" line and handed to apt-get install, that the command then
# goes on to configure, and that a failing apt-get stops it with a message
# and a non-zero status, never in silence.
#
#   setup_check.sh SOURCE_DIR
set -uo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 SOURCE_DIR" >&2
    exit 2
fi
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/pagra-setup.XXXXXX")
trap 'rm -rf "$work"' EXIT

faults=0
fault() {
    echo "setup_check: FAIL: $*" >&2
    faults=$((faults + 1))
}

# The stand-ins. `id` says the user is not root, so the commands go through
# sudo (a stand-in that runs what it is given) and put the font aliases in the
# user's configuration, here inside $work, never in /etc. cmake records the
# configure step and fails it, so that nothing is built.
stand_ins="$work/bin"
mkdir -p "$stand_ins"
cat >"$stand_ins/dpkg-query" <<'EOF'
#!/usr/bin/env bash
# As the real one: a line per package it knows, status 1 when any named
# package is not installed.
status=0
for p in "$@"; do
    case $p in -*) continue ;; esac
    if [[ " $PAGRA_TEST_MISSING " == *" $p "* ]]; then
        echo "dpkg-query: no packages found matching $p" >&2
        status=1
    else
        echo "install ok installed $p"
    fi
done
exit $status
EOF
cat >"$stand_ins/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "apt-get $*" >>"$PAGRA_TEST_LOG"
[ "$1" = install ] && exit "$PAGRA_TEST_APT_STATUS"
exit 0
EOF
cat >"$stand_ins/sudo" <<'EOF'
#!/usr/bin/env bash
echo "sudo $1" >>"$PAGRA_TEST_LOG"
exec "$@"
EOF
cat >"$stand_ins/cmake" <<'EOF'
#!/usr/bin/env bash
echo "cmake $*" >>"$PAGRA_TEST_LOG"
exit 1
EOF
cat >"$stand_ins/id" <<'EOF'
#!/usr/bin/env bash
[ "${1:-}" = -u ] && { echo 1000; exit 0; }
echo tester
EOF
chmod +x "$stand_ins"/*

# run_case NAME COMMAND MISSING APT_STATUS: runs one README command from a
# clean copy of the scripts; leaves its output and the stand-ins' record in
# $work/NAME.
run_case() {
    local name=$1 command=$2 missing=$3 apt_status=$4
    local copy="$work/$name/pagra"
    mkdir -p "$copy/data"
    cp -r "$source_dir/scripts" "$copy/"
    cp -r "$source_dir/data/fontconfig" "$copy/data/"
    : >"$work/$name/log"
    (
        cd "$work/$name"
        env PATH="$stand_ins:$PATH" HOME="$work/$name/home" XDG_CONFIG_HOME="$work/$name/config" \
            PAGRA_TEST_MISSING="$missing" PAGRA_TEST_APT_STATUS="$apt_status" PAGRA_TEST_LOG="$work/$name/log" \
            "$copy/scripts/$command" some-file </dev/null >"$work/$name/out" 2>&1
        echo $? >"$work/$name/status"
    )
}

# expect_installed NAME MISSING: the installing line, apt-get's calls.
expect_installed() {
    local name=$1 missing=$2 line
    line=$(grep '^pagra: installing ' "$work/$name/out")
    [ "$line" = "pagra: installing $missing" ] || fault "$name: the installing line is \"$line\", not names $missing"
    grep -qx "apt-get update -qq" "$work/$name/log" || fault "$name: apt-get update was not run"
    grep -qx "apt-get install -y -qq --no-install-recommends $missing" "$work/$name/log" \
        || fault "$name: apt-get install was not handed exactly $missing"
    grep -qx "sudo apt-get" "$work/$name/log" || fault "$name: apt-get did not go through sudo for a user"
}

show() {
    local name=$1
    echo "--- $name: status $(cat "$work/$name/status")"
    sed 's/^/    /' "$work/$name/out"
    sed 's/^/    log: /' "$work/$name/log"
}

for command in test run; do
    # Some packages missing: installed, then the build is configured.
    name="$command-missing"
    run_case "$name" "$command" "qt6-base-dev fonts-liberation" 0
    show "$name"
    expect_installed "$name" "qt6-base-dev fonts-liberation"
    grep -q "^cmake -S $work/$name/pagra -B " "$work/$name/log" || fault "$name: it did not go on to configure"
    [ -f "$work/$name/config/fontconfig/conf.d/60-pagra-fonts.conf" ] || fault "$name: the font aliases were not added"

    # apt-get cannot install: a message and a non-zero status, nothing built.
    name="$command-apt-fails"
    run_case "$name" "$command" "qt6-base-dev" 100
    show "$name"
    expect_installed "$name" "qt6-base-dev"
    [ "$(cat "$work/$name/status")" != 0 ] || fault "$name: ended with status 0 though apt-get failed"
    grep -q "^pagra: apt-get install failed" "$work/$name/out" || fault "$name: no message says apt-get failed"
    grep -q "^cmake" "$work/$name/log" && fault "$name: went on to configure though apt-get failed"

    # Everything there: nothing installed, straight to configuring.
    name="$command-all-there"
    run_case "$name" "$command" "" 0
    show "$name"
    grep -q "^pagra: installing" "$work/$name/out" && fault "$name: installs though nothing is missing"
    grep -q "^apt-get" "$work/$name/log" && fault "$name: ran apt-get though nothing is missing"
    grep -q "^cmake -S " "$work/$name/log" || fault "$name: it did not go on to configure"
done

if [ $faults -gt 0 ]; then
    echo "setup_check: $faults fault(s)" >&2
    exit 1
fi
echo "setup_check: passed"
