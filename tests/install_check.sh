#!/usr/bin/env bash
# Installs a built Pagra into a temporary prefix and checks what a desktop
# finds there.
#
#   install_check.sh CMAKE BUILD_DIR desktop
#       the program, a valid desktop entry that offers Pagra for any file,
#       and the icon that the entry names
#   install_check.sh CMAKE BUILD_DIR fonts
#       with the installed font aliases, fontconfig gives Liberation faces
#       for "Courier New" and "MS Sans Serif"
#
# Exit status 77: desktop-file-validate or fc-match is not installed.
set -uo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 CMAKE BUILD_DIR desktop|fonts" >&2
    exit 2
fi
cmake=$1
build=$2
mode=$3

prefix=$(mktemp -d "${TMPDIR:-/tmp}/pagra-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

faults=0
fault() {
    echo "install_check: FAIL: $*" >&2
    faults=$((faults + 1))
}

if ! "$cmake" --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
    cat "$prefix.log" >&2
    rm -f "$prefix.log"
    echo "install_check: FAIL: cmake --install failed" >&2
    exit 1
fi
rm -f "$prefix.log"

# key NAME: the value of a key in the desktop entry's main group.
key() { sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$1"'=//p}' "$entry" | head -n 1; }

case $mode in
desktop)
    [ -x "$prefix/bin/pagra" ] || fault "no executable bin/pagra"
    version=$("$prefix/bin/pagra" --version 2>&1)
    project=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
    [ -n "$project" ] && [ "$version" = "Pagra $project" ] || fault "the installed pagra --version says \"$version\""

    # The entry is named after the application id, which names the metainfo too.
    entries=("$prefix"/share/applications/*.desktop)
    if [ ${#entries[@]} -ne 1 ] || [ ! -f "${entries[0]}" ]; then
        fault "not one desktop entry in share/applications: ${entries[*]}"
        exit 1
    fi
    entry=${entries[0]}
    id=$(basename "$entry" .desktop)
    [ -f "$prefix/share/metainfo/$id.metainfo.xml" ] || fault "no metainfo share/metainfo/$id.metainfo.xml for $id.desktop"
    [ "$(key Type)" = Application ] || fault "Type is \"$(key Type)\", not Application"
    [ "$(key Exec)" = "pagra %F" ] || fault "Exec is \"$(key Exec)\", not \"pagra %F\""
    [ "$(key Terminal)" = false ] || fault "Terminal is \"$(key Terminal)\", not false"
    for type in application/octet-stream text/plain; do
        case ";$(key MimeType);" in
        *";$type;"*) ;;
        *) fault "MimeType does not name $type" ;;
        esac
    done
    icon=$(key Icon)
    icons=("$prefix/share/icons/hicolor/scalable/apps/$icon.svg" "$prefix"/share/icons/hicolor/*x*/apps/"$icon.png")
    found=0
    for f in "${icons[@]}"; do [ -f "$f" ] && found=1; done
    [ $found = 1 ] || fault "no icon \"$icon\" in share/icons/hicolor"
    if [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] \
        && ! grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/$icon.svg"; then
        fault "the icon $icon.svg holds no SVG image"
    fi

    if ! command -v desktop-file-validate >/dev/null; then
        echo "install_check: desktop-file-validate is not installed: the entry is not validated; skipped"
        [ $faults -eq 0 ] && exit 77
    elif ! desktop-file-validate "$entry"; then
        fault "desktop-file-validate rejects the entry"
    fi
    ;;
fonts)
    conf="$prefix/share/fontconfig/conf.avail/60-pagra-fonts.conf"
    [ -f "$conf" ] || { fault "no font aliases in share/fontconfig/conf.avail"; exit 1; }
    if ! command -v fc-match >/dev/null; then
        echo "install_check: fc-match is not installed: skipped"
        exit 77
    fi
    # The system's configuration with the installed aliases enabled, as a
    # link in /etc/fonts/conf.d enables them; a copy of the aliases that a
    # script may have put there already is left out, so only the installed
    # file counts.
    sysconf=${PAGRA_FONTS_CONF_D:-/etc/fonts/conf.d}
    fontconfig() { # NAME WITH_ALIASES
        local dir="$prefix/$1.d" f
        mkdir -p "$dir"
        for f in "$sysconf"/*.conf; do
            [ -e "$f" ] && [ "$(basename "$f")" != 60-pagra-fonts.conf ] && ln -s "$f" "$dir/"
        done
        [ "$2" = yes ] && ln -s "$conf" "$dir/"
        cat >"$prefix/$1.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir>$prefix/cache</cachedir>
  <include ignore_missing="yes">$dir</include>
</fontconfig>
EOF
    }
    fontconfig with yes
    fontconfig without no
    for pair in "Courier New=Liberation Mono" "MS Sans Serif=Liberation Sans"; do
        face=${pair%%=*}
        want=${pair#*=}
        got=$(FONTCONFIG_FILE="$prefix/with.conf" fc-match -f '%{family[0]}' "$face")
        before=$(FONTCONFIG_FILE="$prefix/without.conf" fc-match -f '%{family[0]}' "$face")
        echo "install_check: fc-match \"$face\": $got (without the aliases: $before)"
        [ "$got" = "$want" ] || fault "fc-match \"$face\" gives \"$got\", not \"$want\""
    done
    ;;
*)
    echo "install_check: unknown check \"$mode\"" >&2
    exit 2
    ;;
esac

[ $faults -eq 0 ] || exit 1
echo "install_check: $mode: passed"
