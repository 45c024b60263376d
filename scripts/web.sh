#!/bin/bash
# The game in the browser: installs the tools (Emscripten, Chromium, the
# unpacker of Debian sources), builds the third-party libraries from their
# Debian sources with Emscripten into a cache outside the clone, builds the
# game into build-web/site/ and serves that folder on http://127.0.0.1:8080.
#   web.sh               build and serve
#   web.sh --build-only  build only
# TRELLIMAR_WEB_CACHE moves the cache (default ~/.cache/trellimar-web);
# TRELLIMAR_JOBS limits the compilers at once (default: one a core); under
# CI (CI set) warnings are errors, as in scripts/build.sh.
set -euo pipefail
serve=1
case "${1:-}" in
  --build-only) serve=0 ;;
  "") ;;
  *) echo "usage: $0 [--build-only]" >&2; exit 2 ;;
esac
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${TRELLIMAR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/trellimar-web}"
jobs="${TRELLIMAR_JOBS:-$(nproc)}"
# Debian's Emscripten runs its tools with node, which finds Debian's node
# modules only here.
export NODE_PATH=/usr/share/nodejs

# gcc and tcl make SQLite's one-file source (its configure wants a host C
# compiler, which Emscripten does not bring); the font is staged as on the
# desktop.
packages=(emscripten chromium dpkg-dev cmake make gcc tcl python3 python3-websocket fonts-comfortaa)
"$root/scripts/install-missing.sh" "${packages[@]}"

# A private apt set-up that knows one thing, the archive's sources: the
# system's own lists and sources stay as they are.
apt_dir="$cache/apt"
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
cat >"$apt_dir/sources/debian-src.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
# Refreshed once a day: the archive drops a source version soon after a
# newer one (a security fix) replaces it, which then builds beside the old.
# (apt dates the lists as the archive does, so a stamp of our own says when.)
if [ -z "$(find "$apt_dir" -maxdepth 1 -name updated -mtime -1)" ]; then
  apt-get "${apt_options[@]}" update -qq
  touch "$apt_dir/updated"
fi

source_version() {
  apt-cache "${apt_options[@]}" showsrc --only-source "$1" | awk '/^Version:/ { print $2; exit }'
}

# Unpacks source package $1 into $2 (fetched once into the cache).
unpack_source() {
  local name="$1" into="$2" version
  version="$(source_version "$name")"
  local downloads="$cache/downloads/$name-$version"
  if [ ! -f "$downloads/.complete" ]; then
    rm -rf "$downloads" && mkdir -p "$downloads"
    (cd "$downloads" && apt-get "${apt_options[@]}" source --download-only -qq "$name=$version" && touch .complete)
  fi
  rm -rf "$into" && mkdir -p "$(dirname "$into")"
  dpkg-source --no-check -x "$downloads"/*.dsc "$into" >/dev/null
}

web_cmake_library() {
  local src="$1" prefix="$2"
  shift 2
  emcmake cmake -S "$src" -B "$src/build-web" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
  cmake --build "$src/build-web" -j "$jobs" >/dev/null
  cmake --install "$src/build-web" >/dev/null
}

build_box2d() {
  web_cmake_library "$1" "$2" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}

build_freetype() {
  web_cmake_library "$1" "$2" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_pugixml() {
  web_cmake_library "$1" "$2" -DPUGIXML_BUILD_TESTS=OFF
}

# SQLite's source tree makes its one-file form with the host's compiler and
# tclsh; that file is what Emscripten compiles, with the Android build's
# choices (temporary tables in memory, no extensions loaded).
build_sqlite3() {
  local src="$1" prefix="$2"
  (cd "$src" && mkdir -p amalgamation && cd amalgamation && ../configure >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
  mkdir -p "$prefix/include" "$prefix/lib"
  emcc -O2 -DSQLITE_TEMP_STORE=3 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 -DSQLITE_THREADSAFE=0 \
    -c "$src/amalgamation/sqlite3.c" -o "$src/amalgamation/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$src/amalgamation/sqlite3.o"
  cp "$src/amalgamation/sqlite3.h" "$prefix/include/"
}

# stb is headers; the desktop has its coders compiled in Debian's libstb,
# and here they are compiled into a library of the same name.
build_libstb() {
  local src="$1" prefix="$2"
  mkdir -p "$prefix/include" "$prefix/lib"
  cp "$src/stb_image.h" "$src/stb_image_write.h" "$prefix/include/"
  printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' \
    >"$src/stb_coders.c"
  emcc -O2 -w -I"$prefix/include" -c "$src/stb_coders.c" -o "$src/stb_coders.o"
  emar rcs "$prefix/lib/libstb.a" "$src/stb_coders.o"
}

# SDL is there for its sound alone (its Emscripten audio back end); the
# canvas, input and frame loop are the web back end's own.
build_libsdl2() {
  web_cmake_library "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

# The game plays MP3 only; the mixer's own decoder needs no other library.
build_libsdl2-mixer() {
  web_cmake_library "$1" "$2" "-DSDL2_DIR=$cache/lib/libsdl2-$(source_version libsdl2)/lib/cmake/SDL2" \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_MP3=ON \
    -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=OFF
}

# Each library is built once per Debian version, in a folder named after
# both; a newer source version builds beside the old one.
prefixes=()
for name in box2d freetype pugixml sqlite3 libstb libsdl2 libsdl2-mixer; do
  version="$(source_version "$name")"
  [ -n "$version" ] || { echo "no Debian source package $name" >&2; exit 1; }
  prefix="$cache/lib/$name-$version"
  if [ ! -f "$prefix/.built" ]; then
    echo "Building $name $version for the web"
    # dpkg-source leaves copies of the tarballs beside what it unpacks.
    work="$cache/work/$name"
    unpack_source "$name" "$work/src"
    rm -rf "$prefix"
    "build_$name" "$work/src" "$prefix"
    rm -rf "$work"
    touch "$prefix/.built"
  fi
  prefixes+=("$prefix")
done

build="$root/build-web"
deps="$(IFS=';'; echo "${prefixes[*]}")"
flags=(-DCMAKE_BUILD_TYPE=Release "-DTRELLIMAR_WEB_DEPS=$deps")
[ -n "${CI:-}" ] && flags+=(-DTRELLIMAR_WERROR=ON)
emcmake cmake -S "$root" -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
echo "The game's page: $build/site/index.html"

if [ "$serve" -eq 1 ]; then
  echo "Serving on http://127.0.0.1:8080 (Ctrl+C stops)"
  exec python3 -m http.server 8080 --bind 127.0.0.1 --directory "$build/site"
fi
