# Shared by the run and test commands: installs what is missing, then
# configures and builds Pagra. Sourced, not run.
set -euo pipefail

PAGRA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages needed to build and run Pagra.
PAGRA_BUILD_PACKAGES=(cmake g++ ninja-build pkgconf qt6-base-dev libhyperscan-dev fonts-liberation fontconfig)
# And to build the Debian package: dpkg-shlibdeps, and file, with which cpack
# finds the programs whose libraries give the dependencies.
PAGRA_PACKAGE_PACKAGES=(dpkg-dev file)

# pagra_install PACKAGE...: installs those that are missing. Packages found
# installed are noted in a stamp, trusted until dpkg's database changes, so a
# later start needs no dpkg-query at all.
pagra_install() {
    local stamp="$PAGRA_ROOT/.cache/installed-packages" known="" installed missing=() p
    if [ -f "$stamp" ] && [ "$stamp" -nt /var/lib/dpkg/status ]; then
        known=" $(<"$stamp") "
        for p in "$@"; do
            [[ $known == *" $p "* ]] || missing+=("$p")
        done
        [ ${#missing[@]} -eq 0 ] && return 0
        missing=()
    fi
    # dpkg-query exits 1 when any package named is unknown or not installed;
    # what it printed of the others is still right.
    installed=" $({ dpkg-query -W -f='${Status} ${Package}\n' "$@" 2>/dev/null || true; } \
        | sed -n 's/^install ok installed //p' | tr '\n' ' ')"
    for p in "$@"; do
        [[ $installed == *" $p "* ]] || missing+=("$p")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        mkdir -p "${stamp%/*}"
        printf '%s\n' $known $installed | sort -u | tr '\n' ' ' >"$stamp"
        return 0
    fi
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "pagra: installing ${missing[*]}" >&2
    if ! "${sudo[@]}" apt-get update -qq >&2; then
        echo "pagra: apt-get update failed; cannot install ${missing[*]}" >&2
        return 1
    fi
    if ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2; then
        echo "pagra: apt-get install failed; install ${missing[*]} and try again" >&2
        return 1
    fi
}

# Lets fontconfig give Liberation Mono and Liberation Sans, which keep the
# widths, for the "Courier New" and "MS Sans Serif" that Pagra's windows ask
# for (Pagra substitutes them itself; this serves fc-match and the rest of
# the desktop). System-wide as root, for the user otherwise.
pagra_font_aliases() {
    local conf="$PAGRA_ROOT/data/fontconfig/60-pagra-fonts.conf" dir
    if [ "$(id -u)" -eq 0 ]; then
        dir=/etc/fonts/conf.d
    else
        dir="${XDG_CONFIG_HOME:-$HOME/.config}/fontconfig/conf.d"
    fi
    cmp -s "$conf" "$dir/60-pagra-fonts.conf" && return 0
    echo "pagra: adding font aliases in $dir" >&2
    mkdir -p "$dir"
    install -m 644 "$conf" "$dir/60-pagra-fonts.conf"
}

# pagra_build BUILD_DIR [cmake options...]: configures the folder once (and
# again when the options change; ninja re-runs cmake itself when a
# CMakeLists.txt changes), then builds. Says one line per step and shows the
# build's progress; says nothing when nothing needs doing.
pagra_build() {
    local dir=$1
    shift
    local stamp="$dir/.pagra-configured" options
    options=$(printf '%s\n' "$@")
    if [ ! -f "$dir/build.ninja" ] || [ ! -f "$stamp" ] || [ "$(<"$stamp")" != "$options" ]; then
        echo "pagra: configuring $dir" >&2
        mkdir -p "$dir"
        if ! cmake -S "$PAGRA_ROOT" -B "$dir" -G Ninja "$@" >"$dir/configure.log" 2>&1; then
            cat "$dir/configure.log" >&2
            echo "pagra: configuring $dir failed" >&2
            return 1
        fi
        printf '%s\n' "$options" >"$stamp"
    fi
    local line said=0 status=1
    while IFS= read -r line; do
        case $line in
        # CONFIGURE_DEPENDS globs are checked on every build: not news.
        "ninja: Entering directory"* | "ninja: no work to do." | "[0/"*"] Re-checking globbed directories...") continue ;;
        "pagra-ninja-status "*) status=${line#* } && continue ;;
        esac
        if [ $said = 0 ]; then
            echo "pagra: building in $dir" >&2
            said=1
        fi
        printf '%s\n' "$line" >&2
    done < <(ninja -C "$dir" 2>&1; echo "pagra-ninja-status $?")
    [ "$status" = 0 ] || { echo "pagra: the build failed" >&2; return 1; }
}
