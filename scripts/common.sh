# Shared by the run and test commands: installs what is missing, then
# configures and builds Pagra. Sourced, not run.
set -euo pipefail

PAGRA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages needed to build and run Pagra.
PAGRA_BUILD_PACKAGES=(cmake g++ ninja-build qt6-base-dev fonts-liberation fontconfig)

pagra_install() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "pagra: installing ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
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

# pagra_build BUILD_DIR [cmake options...]
pagra_build() {
    local dir=$1
    shift
    cmake -S "$PAGRA_ROOT" -B "$dir" -G Ninja "$@" >&2
    cmake --build "$dir" >&2
}
