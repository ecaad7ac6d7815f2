#!/usr/bin/env bash
# The manual page renders without warnings and says what `pagra --help`
# says: the same options, the same keys, the same exit statuses.
#
#   manual_check.sh PAGRA MANUAL_PAGE
#
# Exit status 77: man or groff is not installed.
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 PAGRA MANUAL_PAGE" >&2
    exit 2
fi
pagra=$1
page=$2
for tool in man groff; do
    if ! command -v $tool >/dev/null; then
        echo "manual_check: skipped: $tool is not installed (packages man-db, groff-base)"
        exit 77
    fi
done

faults=0
fault() {
    echo "manual_check: FAIL: $*" >&2
    faults=$((faults + 1))
}

warnings=$(groff -man -ww -z "$page" 2>&1) || fault "groff fails on the page"
[ -z "$warnings" ] || fault "groff warns: $warnings"
text=$(MANWIDTH=200 man --warnings -l "$page" 2>"${TMPDIR:-/tmp}/manual_check.$$") || fault "man -l fails"
warnings=$(cat "${TMPDIR:-/tmp}/manual_check.$$")
rm -f "${TMPDIR:-/tmp}/manual_check.$$"
[ -z "$warnings" ] || fault "man warns: $warnings"
help=$("$pagra" --help) || fault "pagra --help fails"

# section NAME: the rendered page's section of that name.
section() { awk -v name="$1" '/^[A-Z]/ { on = ($0 == name); next } on' <<<"$text"; }
# helpblock NAME: the lines of --help after "NAME:" up to an empty line.
helpblock() { awk -v name="$1:" '$0 == name { on = 1; next } /^$/ { on = 0 } on' <<<"$help"; }
same() { # WHAT HELP_LIST MAN_LIST
    if [ "$2" != "$3" ]; then
        fault "$1 differ: --help has [$(tr '\n' ' ' <<<"$2")], the manual page [$(tr '\n' ' ' <<<"$3")]"
    fi
}

# Options: the entries at the start of a help line, and the manual's tagged
# paragraphs, whose tags stand alone or before the text.
help_options=$(helpblock Options | sed -n 's/^  \(-[^ ]*\).*/\1/p' | sort)
man_options=$(section OPTIONS | sed -n 's/^       \(-[^ ]*\).*/\1/p' | sort)
same "options" "$help_options" "$man_options"
[ -n "$help_options" ] || fault "--help lists no options"

# Keys: "Ctrl+O, Ctrl+F3" and the like, one entry per key.
help_keys=$(helpblock Keys | sed -n 's/^  \(.*[^ ]\)  .*/\1/p' | sed 's/ *$//; s/, /\n/g' | sort)
# The manual's key tags stand in a column of their own, two spaces or more
# before the text.
man_keys=$(section KEYS | sed -n 's/^       \([^ ].*\)$/\1/p' | sed 's/  .*//; s/, /\n/g' | sort)
same "keys" "$help_keys" "$man_keys"
[ -n "$help_keys" ] || fault "--help lists no keys"

# Exit statuses: the numbers --help names, and the manual's tags.
help_status=$(sed -n '/^Exit status/,$p' <<<"$help" | grep -o '\b[0-9]\b' | sort -u)
man_status=$(section "EXIT STATUS" | sed -n 's/^       \([0-9]\+\)\b.*/\1/p' | sort -u)
same "exit statuses" "$help_status" "$man_status"

[ $faults -eq 0 ] || exit 1
echo "manual_check: the manual page and --help agree: options $(tr '\n' ' ' <<<"$help_options")"
