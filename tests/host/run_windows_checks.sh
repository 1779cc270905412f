#!/usr/bin/env bash
# Cross-builds the Windows-only host code (host/win) and its checks (windows/) with mingw-w64,
# then runs the checks under wine in a wine prefix of its own inside the build folder.
# Usage: run_windows_checks.sh <build folder> <cmake> <Qt Widgets include folders, ";"-separated>
#        <Tolvane's version>.
# Fails when a tool is missing: scripts/setup installs them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -ne 4 ]; then
    echo "usage: $0 <build folder> <cmake> <Qt Widgets include folders> <version>" >&2
    exit 2
fi
build=$1
cmake=$2
IFS=';' read -r -a qt_includes <<<"$3"
version=$4

for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres wine wineserver; do
    if ! command -v "$tool" >/dev/null; then
        echo "windows checks: $tool is missing (scripts/setup installs it)" >&2
        exit 1
    fi
done

"$cmake" -S "$here/windows" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$here/windows/mingw-w64.cmake" -DTOLVANE_VERSION="$version" >/dev/null
"$cmake" --build "$build"

# The Qt side of the title-bar theme is compiled only in the Windows build of tolvane, and there is
# no Qt for mingw here: compile it against this machine's Qt headers, which serve every platform,
# without linking.
qt_flags=(-DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -DQT_NO_CAST_FROM_BYTEARRAY -DQT_NO_KEYWORDS)
# Only Qt's own folders: the list also names the system's headers, which are not mingw's.
for folder in "${qt_includes[@]}"; do
    case $(basename "$folder") in Qt*) ;; *) [ -d "$folder/QtCore" ] || continue ;; esac
    qt_flags+=(-isystem "$folder")
done
x86_64-w64-mingw32-g++-posix -std=c++20 -fsyntax-only -Wall -Wextra -Werror -Wno-attributes \
    "${qt_flags[@]}" -I"$here/../../host/win" -I"$here/../../app" \
    "$here/../../host/win/title_bar_theme_filter.cpp"

# The first start of wine fills the prefix (tens of seconds); later runs take a few seconds.
# A persistent wineserver, ended on the way out, spares each wine start its own server and its
# linger after exit. No Mono or Gecko: the prefix needs neither.
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k || true' EXIT
# A hung wine must not outlive the test's own time limit; the trap still ends the server.
timeout 240 wine "$build/tst_windows_host.exe"
