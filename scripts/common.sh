# What the scripts beside this file share. Sourcing it moves to the top of the repository.

set -euo pipefail
# Started with no environment at all (env -i), the shell has a default PATH of its own that its children would lack;
# cmake finds its modules through it.
export PATH
cd "$(dirname "${BASH_SOURCE[0]}")/.."

install_missing_packages() {
    local package missing=() sudo=()
    for package in $(sed 's/#.*//' scripts/packages.txt); do
        [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    echo "Installing ${missing[*]}"
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# build <preset> [target ...]; leaves the build folder in $build_dir.
build() {
    local preset=$1
    shift
    build_dir=build
    [[ $preset == default ]] || build_dir=build-$preset
    [[ -f $build_dir/build.ninja ]] || cmake --preset "$preset"
    CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 cmake --build "$build_dir" --parallel "${JOBS:-$(nproc)}" --target "${@:-all}"
}

# format_sources <clang-format option ...>
format_sources() {
    find src sandbox tests bench \( -name '*.h' -o -name '*.cpp' \) -print0 |
        xargs -0 -n 32 -P "$(nproc)" clang-format "$@"
}
