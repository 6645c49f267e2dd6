#!/usr/bin/env bash
# Cross-builds Marrowby for Windows x64 on Debian 12 (run as root, like the other scripts):
# installs the mingw-w64 tool chain, Wine and NSIS; builds the libraries from Debian's
# sources into build-windows/deps (once; later runs reuse them); unpacks Qt for Windows from
# ../shared/windows (or builds it from Debian's source and keeps the archive there); builds
# this tree into build-windows/ and gathers marrowby.exe, marrowby-cli.exe and everything
# they need in build-windows/dist; makes the installer build-windows/Marrowby-Setup-<version>.exe.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/build-windows"
deps="$out/deps"
sources="$out/deps-src"
qt="$out/qt6-mingw"
cache="$here/../shared/windows"
host=x86_64-w64-mingw32
toolchain="$here/cmake/mingw-w64-x86_64.cmake"
jobs=$(nproc)

qt_version=6.4.2+dfsg-10
qt_archive="qt6-base-${qt_version}-mingw-w64-x86_64-gcc12-posix.tar.zst"

log() { printf 'build-windows: %s\n' "$*" >&2; }

install_packages() {
    local packages=(
        g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
        mingw-w64-x86-64-dev mingw-w64-tools wine64 wine nsis
        autoconf automake libtool make cmake ninja-build pkg-config zstd dpkg-dev
        qt6-base-dev-tools qt6-base-dev
        xvfb xauth imagemagick unzip
    )
    local missing=() p
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# apt-get source needs the deb-src entries beside the deb ones.
enable_sources() {
    local list=/etc/apt/sources.list.d/debian.sources
    if [ -f "$list" ] && ! grep -q '^Types:.*deb-src' "$list"; then
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo sed -i 's/^Types: deb$/Types: deb deb-src/' "$list"
        $sudo apt-get update -qq
    fi
}

# fetch PACKAGE[=VERSION]: unpacks Debian's source once and prints its folder.
fetch() {
    local name=${1%%=*}
    mkdir -p "$sources"
    local dir
    dir=$(find "$sources" -maxdepth 2 -name .fetched -path "*/${name}-[0-9]*" | head -n1)
    if [ -z "$dir" ]; then
        enable_sources
        # A run stopped half-way leaves a part-unpacked source: start it again.
        rm -rf "$sources/${name}"[-_][0-9]*
        (cd "$sources" && apt-get source -qq "$1" >/dev/null 2>&1)
        dir=$(find "$sources" -maxdepth 1 -type d -name "${name}-[0-9]*" | head -n1)
        touch "$dir/.fetched"
    else
        dir=$(dirname "$dir")
    fi
    printf '%s\n' "$dir"
}

cmake_cross() {
    local src=$1 build=$2
    shift 2
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DMARROWBY_WINDOWS_PREFIXES="$deps" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$deps" "$@" >/dev/null
    cmake --build "$build" --parallel "$jobs" >/dev/null
    cmake --install "$build" >/dev/null
}

# built NAME: true once NAME is in the prefix.
built() { [ -f "$deps/.built-$1" ]; }
mark() { touch "$deps/.built-$1"; }

build_zlib() {
    built zlib && return 0
    log "zlib"
    local src
    src=$(fetch zlib=1:1.2.13.dfsg-1)
    # Debian's tarball drops the resource script the MinGW build compiles.
    mkdir -p "$src/win32"
    [ -f "$src/win32/zlib1.rc" ] || printf '1 VERSIONINFO\nFILEVERSION 1,2,13,0\nBEGIN\nEND\n' >"$src/win32/zlib1.rc"
    cmake_cross "$src" "$sources/zlib-build"
    # zlib.pc and minizip ask for -lz.
    cp "$deps/lib/libzlib.dll.a" "$deps/lib/libz.dll.a"
    mark zlib
}

build_minizip() {
    built minizip && return 0
    log "minizip"
    local src
    src=$(fetch zlib=1:1.2.13.dfsg-1)
    (
        cd "$src/contrib/minizip"
        autoreconf -fi >/dev/null 2>&1
        ./configure --host=$host --prefix="$deps" --disable-shared \
            CC=$host-gcc-posix CPPFLAGS="-I$deps/include" LDFLAGS="-L$deps/lib" >/dev/null
        make -j"$jobs" >/dev/null
        make install >/dev/null
    )
    # Only the static library is built, which needs zlib linked after it.
    sed -i 's/^Libs: .*-lminizip$/& -lz/' "$deps/lib/pkgconfig/minizip.pc"
    mark minizip
}

build_pugixml() {
    built pugixml && return 0
    log "pugixml"
    cmake_cross "$(fetch pugixml)" "$sources/pugixml-build" -DBUILD_SHARED_LIBS=ON -DPUGIXML_BUILD_TESTS=OFF
    mark pugixml
}

build_libzip() {
    built libzip && return 0
    log "libzip"
    cmake_cross "$(fetch libzip)" "$sources/libzip-build" -DBUILD_SHARED_LIBS=ON \
        -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF \
        -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=ON \
        -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
    mark libzip
}

build_cli11() {
    built cli11 && return 0
    log "CLI11"
    cmake_cross "$(fetch cli11)" "$sources/cli11-build" \
        -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF
    mark cli11
}

build_libdeflate() {
    built libdeflate && return 0
    log "libdeflate"
    local src
    src=$(fetch libdeflate)
    make -C "$src" -j"$jobs" CC=$host-gcc-posix libdeflate.dll >/dev/null
    mkdir -p "$deps/bin" "$deps/lib/pkgconfig" "$deps/include"
    cp "$src/libdeflate.dll" "$deps/bin/"
    cp "$src/libdeflate.lib" "$deps/lib/libdeflate.dll.a"
    cp "$src/libdeflate.h" "$deps/include/"
    local version
    version=$(sed -n 's/^#define LIBDEFLATE_VERSION_STRING[^"]*"\([^"]*\)".*/\1/p' "$src/libdeflate.h")
    sed -e "s|@PREFIX@|$deps|; s|@INCDIR@|$deps/include|; s|@LIBDIR@|$deps/lib|" \
        -e "s|@VERSION@|$version|; s|@LIBS_PRIVATE@||" \
        "$src/libdeflate.pc.in" >"$deps/lib/pkgconfig/libdeflate.pc"
    mark libdeflate
}

# Header-only; its source package is not published, so the arch-independent .deb is used.
build_expected() {
    built expected && return 0
    log "tl::expected"
    local work="$sources/expected"
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get download -qq libexpected-dev >/dev/null && dpkg-deb -x libexpected-dev_*.deb root)
    mkdir -p "$deps/include" "$deps/share/cmake"
    cp -r "$work/root/usr/include/." "$deps/include/"
    local cmakedir
    cmakedir=$(find "$work/root/usr" -type d -name 'tl-expected' | head -n1)
    [ -z "$cmakedir" ] || cp -r "$cmakedir" "$deps/share/cmake/"
    mark expected
}

build_qt_from_source() {
    log "Qt: no usable archive in $cache; building it from Debian's source (an hour or more)"
    local src
    src=$(fetch qt6-base=$qt_version)
    local build="$sources/qt6-base-build"
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DMARROWBY_WINDOWS_PREFIXES="$deps" -DCMAKE_INSTALL_PREFIX="$qt" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_pkg_config=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DINPUT_opengl=no \
        -DFEATURE_vulkan=OFF -DFEATURE_testlib=ON -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
        -DFEATURE_xml=OFF -DFEATURE_androiddeployqt=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite=OFF \
        -DFEATURE_directwrite3=OFF -DFEATURE_tabletevent=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_freetype=OFF -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_jpeg=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF
    cmake --build "$build" --parallel "$jobs"
    cmake --install "$build" >/dev/null
    # Kept for the next run (and the next clone beside the same ../shared), if it may be written.
    if mkdir -p "$cache" 2>/dev/null && [ -w "$cache" ]; then
        tar -C "$out" --zstd -cf "$cache/$qt_archive" "$(basename "$qt")"
        (cd "$cache" && sha256sum "$qt_archive" >"$qt_archive.sha256")
    fi
}

# The archive's checksum is the one its manifest (or the .sha256 this script wrote) records.
expected_qt_checksum() {
    local f sum
    for f in "$cache/MANIFEST.txt" "$cache/$qt_archive.sha256"; do
        [ -f "$f" ] || continue
        # "<sha256>  <name>", perhaps after a label.
        sum=$(awk -v name="$qt_archive" '$NF == name && length($(NF-1)) == 64 { print $(NF-1); exit }' "$f")
        [ -n "$sum" ] && printf '%s\n' "$sum" && return 0
    done
    return 1
}

unpack_qt() {
    [ -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ] && return 0
    local sum=""
    if [ -f "$cache/$qt_archive" ] && sum=$(expected_qt_checksum) &&
        [ "$(sha256sum "$cache/$qt_archive" | cut -d' ' -f1)" = "$sum" ]; then
        log "Qt: unpacking $qt_archive"
        rm -rf "$qt"
        tar -C "$out" --zstd -xf "$cache/$qt_archive"
    else
        [ -f "$cache/$qt_archive" ] && log "Qt: $qt_archive does not match its checksum; not used"
        build_qt_from_source
    fi
}

# Wine runs the build's own tools (the sample writer) and the tests: in a profile of its
# own, quiet, with no desktop menu entries made for the user and the DLLs where they lie.
wine_environment() {
    windows_path() { printf 'Z:%s' "${1//\//\\}"; }
    export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all WINEARCH=win64
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export WINEPATH="$(windows_path "$deps/bin");$(windows_path "$qt/bin");$(windows_path "/usr/lib/gcc/$host/12-posix");$(windows_path "/usr/$host/lib")"
}

build_marrowby() {
    log "Marrowby"
    wine_environment
    cmake -S "$here" -B "$out/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DMARROWBY_WINDOWS_PREFIXES="$deps;$qt" -DCMAKE_BUILD_TYPE=Release \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DMARROWBY_BENCH=OFF "$@" >/dev/null
    cmake --build "$out/build" --parallel "$jobs"
}

# Everything the two programs need, beside them, as an installation on Windows lays it out.
gather() {
    local dist="$out/dist"
    rm -rf "$dist"
    mkdir -p "$dist"
    cp "$out/build/app/marrowby.exe" "$out/build/cli/marrowby-cli.exe" "$dist/"
    # The samples sit beside the program, where it looks first.
    cp -r "$out/build/app/Samples" "$dist/Samples"
    local gcc_runtime=/usr/lib/gcc/$host/12-posix
    cp "$gcc_runtime/libstdc++-6.dll" "$gcc_runtime/libgcc_s_seh-1.dll" \
        /usr/$host/lib/libwinpthread-1.dll "$deps"/bin/*.dll "$dist/"
    cp "$qt"/bin/Qt6Core.dll "$qt"/bin/Qt6Gui.dll "$qt"/bin/Qt6Widgets.dll "$dist/"
    local plugin
    for plugin in platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll \
        imageformats/qico.dll imageformats/qgif.dll; do
        mkdir -p "$dist/$(dirname "$plugin")"
        cp "$qt/plugins/$plugin" "$dist/$plugin"
    done
    $host-strip "$dist"/*.exe
}

make_installer() {
    local version
    version=$(sed -n 's/^project(Marrowby VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
    log "installer Marrowby-Setup-$version.exe"
    # The uninstaller removes exactly the files it installed, deepest folders last.
    (
        cd "$out/dist"
        find . -type f | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
        find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
    ) >"$out/uninstall-files.nsh"
    makensis -V2 -DVERSION="$version" -DDIST="$out/dist" -DOUTFILE="$out/Marrowby-Setup-$version.exe" -DUNINSTALL_LIST="$out/uninstall-files.nsh" \
        "$here/cmake/windows/marrowby.nsi" >/dev/null
}

main() {
    install_packages
    mkdir -p "$deps"
    build_zlib
    build_minizip
    build_pugixml
    build_libzip
    build_cli11
    build_libdeflate
    build_expected
    unpack_qt
    build_marrowby "$@"
    gather
    make_installer
}

main "$@"
