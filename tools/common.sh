# Shared by the tools: ccache settings that let clones in other folders share hits.
repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_BASEDIR="$repo_root"
export CCACHE_NOHASHDIR=true
# Translation units built on a precompiled header are cached only with this sloppiness.
export CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
jobs=$(nproc)
# clang, which the test, race-detector and fuzz builds use: with the precompiled framework header
# it compiles the suite in about two thirds of gcc's time. Debian's clang-14 package alone names
# it clang++-14.
clang_cxx=$(command -v clang++ || command -v clang++-14 || true)
clang_cc=$(command -v clang || command -v clang-14 || true)

# reset_cache_on_compiler_change build-folder compiler: a build folder configured with another
# compiler starts again from an empty cache (CMake cannot switch compilers in place).
reset_cache_on_compiler_change() {
    local cache="$1/CMakeCache.txt" wanted
    wanted=$(command -v "$2" || echo "$2")
    if [ -f "$cache" ] && [ "$(awk -F= '/^CMAKE_CXX_COMPILER:/ { print $2 }' "$cache")" != "$wanted" ]; then
        rm -rf "$cache" "$1/CMakeFiles"
    fi
}
