#!/usr/bin/env bash
# Builds the Debian package from a configured build, looks inside it,
# installs it into a scratch root with dpkg, runs the installed program,
# validates its desktop entry, metainfo and manual page, runs lintian, and
# removes it again: nothing of it may stay behind.
#
#   package_check.sh CPACK BUILD_DIR VERSION APP_ID [HOMEPAGE]
#
# HOMEPAGE is the page the build was configured to name, or empty: the
# package and the metainfo must then name none.
#
# The scratch root keeps the machine as it is and lets the check run beside
# other tests; the dependencies are checked against the machine's packages,
# as dpkg checks them on an ordinary install.
# Exit status 77: not root, or dpkg is missing.
set -uo pipefail

if [ $# -lt 4 ] || [ $# -gt 5 ]; then
    echo "usage: $0 CPACK BUILD_DIR VERSION APP_ID [HOMEPAGE]" >&2
    exit 2
fi
cpack=$1
build=$2
version=$3
id=$4
homepage=${5:-}

if [ "$(id -u)" -ne 0 ]; then
    echo "package_check: skipped: dpkg installs as root only, and this runs as $(id -un)"
    exit 77
fi
for tool in dpkg dpkg-deb dpkg-shlibdeps; do
    if ! command -v $tool >/dev/null; then
        echo "package_check: skipped: $tool is not installed (package dpkg-dev)"
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/pagra-package.XXXXXX")
root="$work/root"
trap 'rm -rf "$work"' EXIT

faults=0
fault() {
    echo "package_check: FAIL: $*" >&2
    faults=$((faults + 1))
}
step() { echo "package_check: $*"; }

# -B keeps cpack's staging and its output in this check's own folder.
step "building the package"
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "package_check: FAIL: cpack failed" >&2
    exit 1
fi
deb="$work/out/pagra_${version}_amd64.deb"
if [ ! -f "$deb" ]; then
    ls "$work/out" >&2
    echo "package_check: FAIL: no pagra_${version}_amd64.deb" >&2
    exit 1
fi

step "dpkg-deb -I"
info=$(dpkg-deb -I "$deb") || fault "dpkg-deb -I fails"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pagra ] || fault "Package is \"$(field Package)\""
[ "$(field Version)" = "$version" ] || fault "Version is \"$(field Version)\", not $version"
[ "$(field Architecture)" = amd64 ] || fault "Architecture is \"$(field Architecture)\""
depends=$(field Depends)
# Computed from the program's libraries, not written by hand.
for lib in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6; do
    case " $depends," in
    *" $lib "*|*" $lib,"*) ;;
    *) fault "Depends does not name $lib: $depends" ;;
    esac
done
[ -n "$(field Description)" ] || fault "no Description"
grep -q "md5sums" <<<"$info" || fault "no md5sums in the control archive"

step "dpkg-deb -c"
contents=$(dpkg-deb -c "$deb") || fault "dpkg-deb -c fails"
for path in ./usr/bin/pagra "./usr/share/applications/$id.desktop" ./usr/share/icons/hicolor/scalable/apps/pagra.svg \
    ./usr/share/fontconfig/conf.avail/60-pagra-fonts.conf ./etc/fonts/conf.d/60-pagra-fonts.conf \
    ./usr/share/man/man1/pagra.1.gz "./usr/share/metainfo/$id.metainfo.xml" \
    ./usr/share/doc/pagra/copyright ./usr/share/doc/pagra/changelog.gz; do
    grep -q " $path\( ->.*\)\?$" <<<"$contents" || fault "the package holds no $path"
done
if grep -v '^d' <<<"$contents" | grep -v -e ' \./usr/' -e ' \./etc/fonts/conf\.d/'; then
    fault "the package puts files outside /usr and /etc/fonts/conf.d (above)"
fi

# What dpkg checks when it installs: each dependency (one of its
# alternatives) is installed on the machine at the version asked for.
step "dependencies: $depends"
IFS=',' read -ra deps <<<"$depends"
for dep in "${deps[@]}"; do
    met=0
    IFS='|' read -ra alternatives <<<"$dep"
    for alt in "${alternatives[@]}"; do
        read -r name relation wanted <<<"$(tr -d '()' <<<"$alt")"
        have=$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null) || continue
        [[ $have == "install ok installed "* ]] || continue
        have=${have##* }
        if [ -z "$relation" ] || dpkg --compare-versions "$have" "$relation" "$wanted"; then
            met=1
        fi
    done
    [ $met = 1 ] || fault "the dependency \"${dep# }\" is not met on this machine"
done

step "installing into a scratch root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# Everything but dpkg's own records, which it keeps under var/lib/dpkg.
tree() { (cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | sort); }
before=$(tree)
dpkgr() { dpkg --root="$root" --log=/dev/null --force-depends "$@" >>"$work/dpkg.log" 2>&1; }
if ! dpkgr -i "$deb"; then
    cat "$work/dpkg.log" >&2
    echo "package_check: FAIL: dpkg -i failed" >&2
    exit 1
fi
listed=$(dpkg --root="$root" -L pagra)
for path in /usr/bin/pagra /usr/share/man/man1/pagra.1.gz /etc/fonts/conf.d/60-pagra-fonts.conf; do
    grep -qx "$path" <<<"$listed" || fault "dpkg -L pagra does not list $path"
done

# No build folder in the program's library search path: it runs without the tree.
if readelf -d "$root/usr/bin/pagra" | grep -E -q 'RPATH|RUNPATH'; then
    fault "the installed program has a library search path: $(readelf -d "$root/usr/bin/pagra" | grep -E 'RPATH|RUNPATH')"
fi
got=$(env -i PATH=/usr/bin:/bin "$root/usr/bin/pagra" --version 2>&1)
[ "$got" = "Pagra $version" ] || fault "the installed pagra --version says \"$got\""
step "installed pagra --version: $got"

link="$root/etc/fonts/conf.d/60-pagra-fonts.conf"
target=$(readlink "$link")
[ -f "$root$target" ] || fault "the font alias link points to $target, which the package does not hold"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/$id.desktop" || fault "desktop-file-validate rejects the entry"
else
    step "desktop-file-validate is not installed: the desktop entry is not validated"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 \
        || { cat "$work/appstream.log" >&2; fault "appstreamcli rejects the metainfo"; }
    grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" \
        || fault "the metainfo names no release $version"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/usr/share/metainfo/$id.metainfo.xml" \
        || fault "the metainfo does not name the desktop entry $id.desktop"
else
    step "appstreamcli is not installed: the metainfo is not validated"
fi
# A home page is named only where one was configured, and then the same one.
named=$(dpkg-deb -f "$deb" Homepage)
[ "$named" = "$homepage" ] || fault "the package names the home page \"$named\", not \"$homepage\""
named=$(sed -n 's:.*<url type="homepage">\(.*\)</url>.*:\1:p' "$root/usr/share/metainfo/$id.metainfo.xml")
[ "$named" = "$homepage" ] || fault "the metainfo names the home page \"$named\", not \"$homepage\""
if [ -z "$homepage" ] && grep -q '<screenshot' "$root/usr/share/metainfo/$id.metainfo.xml"; then
    fault "the metainfo names a screenshot though no home page holds one"
fi
if command -v man >/dev/null; then
    # As `man pagra` finds it once installed.
    page=$(MANPATH="$root/usr/share/man" MANWIDTH=80 man --warnings pagra 2>"$work/man.err")
    [ -s "$work/man.err" ] && { cat "$work/man.err" >&2; fault "man warns about the manual page"; }
    grep -q "PAGRA(1)" <<<"$page" || fault "man pagra does not show the manual page"
    grep -q "$version" <<<"$page" || fault "the manual page does not name version $version"
else
    step "man is not installed: the manual page is not rendered"
fi

if command -v lintian >/dev/null; then
    step "lintian"
    lintian --allow-root "$deb" >"$work/lintian.log" 2>&1
    cat "$work/lintian.log"
    grep -q '^E:' "$work/lintian.log" && fault "lintian reports errors"
else
    step "lintian is not installed: the package is not linted"
fi

step "removing"
if ! dpkgr -r pagra; then
    cat "$work/dpkg.log" >&2
    fault "dpkg -r failed"
fi
after=$(tree)
if [ "$after" != "$before" ]; then
    fault "left behind after removal: $(comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' ')"
fi
dpkgr -P pagra || fault "dpkg -P failed"
status=$(dpkg --root="$root" -s pagra 2>/dev/null | sed -n 's/^Status: //p')
[ -z "$status" ] || fault "after purging, dpkg still knows pagra: $status"

[ $faults -eq 0 ] || exit 1
echo "package_check: passed"
