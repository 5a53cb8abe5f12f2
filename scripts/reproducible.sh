#!/usr/bin/env bash
# Builds the release of the commit HEAD twice, each from its own copy of the
# sources into its own build folder (paths of different lengths), and
# compares Tavimor.exe, the zip and the installer byte for byte.
#
# The compiler cache is off, so that each build really compiles (about two
# builds of the program's time); TAVIMOR_REPRO_CCACHE=1 keeps it, which then
# shows only that linking and packing are deterministic.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
source scripts/env.sh
[ "${TAVIMOR_REPRO_CCACHE:-0}" = 1 ] || export CCACHE_DISABLE=1
commit=$(git rev-parse HEAD)
export TAVIMOR_COMMIT=$commit
export SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
version=$(sed -n 's/^project(Tavimor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
root=$TAVIMOR_BUILD/reproducible
rm -rf "$root"
folders=("$root/one" "$root/second/build-folder")
start=$(date +%s)
for dir in "${folders[@]}"; do
    mkdir -p "$dir/src"
    git archive "$commit" | tar -x -C "$dir/src"
    echo "reproducible: building $commit in $dir"
    cmake -S "$dir/src" -B "$dir/build" -DCMAKE_TOOLCHAIN_FILE="$dir/src/cmake/mingw-w64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DTAVIMOR_WERROR=ON -DTAVIMOR_NO_TESTS=ON >/dev/null
    cmake --build "$dir/build" -j2 --target release >/dev/null
done
status=0
for file in bin/Tavimor.exe "release/Tavimor-$version-x64.zip" "release/Tavimor-$version-x64.msi"; do
    if cmp "${folders[0]}/build/$file" "${folders[1]}/build/$file"; then
        echo "reproducible: same bytes: $file ($(sha256sum <"${folders[0]}/build/$file" | cut -c1-16))"
    else
        status=1
    fi
done
echo "reproducible: two builds in $(($(date +%s) - start)) s"
[ $status = 0 ] && rm -rf "$root"
exit $status
