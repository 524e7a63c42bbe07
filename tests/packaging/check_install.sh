#!/usr/bin/env bash
# Installs the build into a temporary root (DESTDIR) under two prefixes and checks what
# lands there; then, when the build folder holds a Debian package of this version,
# checks its control data and file list. Needs no display.
#
# usage: check_install.sh BUILD-DIR BINDIR PROGRAM-SUBDIR DATADIR MANDIR VERSION qt|noqt demo|nodemo
set -uo pipefail

build=$1 bindir=$2 programs=$3 datadir=$4 mandir=$5 version=$6 qt=$7 demo=$8
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { # check DESCRIPTION COMMAND...
  local what=$1; shift
  "$@" >/dev/null 2>&1 || fail "$what"
}

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

picture=$root/picture.jpg
convert -size 400x300 gradient:navy-gold "$picture" || fail "cannot make a test picture"

# The project stream appended to a puzzle executable, at the offset and size the tool
# finds; the installed demo puzzle must carry the demo project byte for byte.
project_of() {
  local shown offset size
  shown=$("$build/pieceworks" inspect "$1") || return 1
  offset=$(awk '/^ProjectOffset:/ { print $2 }' <<<"$shown")
  size=$(awk '/^ProjectSize:/ { print $2 }' <<<"$shown")
  [ -n "$offset" ] && [ -n "$size" ] || return 1
  tail -c +"$((offset + 1))" "$1" | head -c "$size"
}
# same_project PROGRAM [PROJECT]: PROGRAM carries PROJECT (the first demo's by default).
same_project() { cmp -s <(project_of "$1") "${2:-$build/demo/demo.pzprj}"; }

games=() pages=(pieceworks)
[ "$qt" = qt ] && games+=(jigsaw) && pages+=(jigsaw)
[ "$demo" = demo ] && games+=(QuellmoraJigsaw QuellmoraJigsawSkinned)

# An installation under PREFIX into $root/NAME, checked file by file.
check_tree() {
  local prefix=$1 dest=$root/$2
  if ! DESTDIR=$dest cmake --install "$build" --prefix "$prefix" >"$root/$2.log" 2>&1; then
    cat "$root/$2.log"
    fail "cmake --install --prefix $prefix"
    return
  fi
  local top=$dest$prefix

  # Programs beside the template library; the commands on PATH are relative links to
  # them, so /proc/self/exe leads each program to its own folder.
  for name in pieceworks "${games[@]}"; do
    [ -f "$top/$programs/$name" ] && [ -x "$top/$programs/$name" ] || fail "$prefix: $programs/$name is no executable file"
    local link=$top/$bindir/$name
    if [ -L "$link" ]; then
      case $(readlink "$link") in
        /*) fail "$prefix: $bindir/$name links to an absolute path" ;;
      esac
      [ "$(readlink -f "$link")" = "$(readlink -f "$top/$programs/$name")" ] ||
        fail "$prefix: $bindir/$name does not lead to $programs/$name"
    else
      fail "$prefix: $bindir/$name is no symbolic link"
    fi
  done
  [ -s "$top/$programs/all.pzkt" ] || fail "$prefix: no all.pzkt beside the programs"
  check "$prefix: installed all.pzkt differs from the built one" cmp "$top/$programs/all.pzkt" "$build/all.pzkt"
  if [ "$demo" = demo ]; then
    # The installed demo puzzle holds the same project as the one the build plays.
    same_project "$top/$programs/QuellmoraJigsaw" || fail "$prefix: the installed demo puzzle holds another project"
    same_project "$top/$programs/QuellmoraJigsawSkinned" "$build/demo-skin/demo-skin.pzprj" ||
      fail "$prefix: the installed skinned demo puzzle holds another project"
    local skinned=$top/$datadir/applications/quellmora-jigsaw-skinned.desktop
    if [ -f "$skinned" ]; then
      grep -qx 'Exec=QuellmoraJigsawSkinned' "$skinned" || fail "$prefix: skinned demo's desktop entry starts another program"
      if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$skinned" >/dev/null 2>&1 || fail "$prefix: skinned demo's desktop entry invalid"
      fi
    else
      fail "$prefix: no desktop entry of the skinned demo"
    fi
    [ -s "$top/$datadir/doc/pieceworks/CREDITS.skinned.md" ] || fail "$prefix: no credits of the skinned demo"
    # Its pages beside it, as the build packed them: the game looks there for them.
    check "$prefix: the demo puzzle's pages are not beside it as built" \
      diff -r "$build/quellmora-pages" "$top/$programs/quellmora-pages"
    [ -s "$top/$programs/quellmora-pages/start.html" ] || fail "$prefix: no start page beside the demo puzzle"
  fi
  # The page host beside the game, for the game only; the browser engine is linked into
  # the host, never into the game.
  if [ "$qt" = qt ]; then
    [ -f "$top/$programs/jigsaw-pages" ] && [ -x "$top/$programs/jigsaw-pages" ] ||
      fail "$prefix: no page host $programs/jigsaw-pages"
    [ -e "$top/$bindir/jigsaw-pages" ] && fail "$prefix: the page host is on PATH"
    readelf -d "$top/$programs/jigsaw" | grep NEEDED | grep -q WebEngine &&
      fail "$prefix: the game links the browser engine"
    readelf -d "$top/$programs/jigsaw-pages" | grep NEEDED | grep -q WebEngine ||
      fail "$prefix: the page host does not link the browser engine"
  fi
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$top/$datadir/doc/pieceworks/copyright" 2>/dev/null || fail "$prefix: no machine-readable copyright file"

  # The installed tool, started through its link: version, and the library it finds
  # beside itself with an empty PATH.
  local tool=$top/$bindir/pieceworks
  local said
  said=$("$tool" --version 2>&1) || fail "$prefix: pieceworks --version failed"
  [ "$said" = "pieceworks $version" ] || fail "$prefix: pieceworks --version says '$said'"
  if [ "$qt" = qt ]; then
    said=$("$top/$bindir/jigsaw" --version 2>&1) || fail "$prefix: jigsaw --version failed"
    [ "$said" = "jigsaw $version" ] || fail "$prefix: jigsaw --version says '$said'"
  fi
  said=$(PATH=/nonexistent "$tool" levels "$picture" --json 2>&1)
  grep -q '"columns"' <<<"$said" || fail "$prefix: the installed tool did not find all.pzkt beside itself: $said"

  # Manual pages: compressed, version and installed folders filled in, no roff warnings.
  local page
  for page in "${pages[@]}"; do
    local man=$top/$mandir/man1/$page.1.gz
    if [ ! -s "$man" ]; then
      fail "$prefix: no manual page $mandir/man1/$page.1.gz"
      continue
    fi
    local text
    text=$(gzip -dc "$man")
    grep -q '@PW_' <<<"$text" && fail "$prefix: $page.1 has a placeholder left"
    grep -q "Pieceworks $version" <<<"$text" || fail "$prefix: $page.1 does not name version $version"
    grep -qF "$prefix/$programs" <<<"$text" || fail "$prefix: $page.1 does not name $prefix/$programs"
    local warnings
    warnings=$(gzip -dc "$man" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$prefix: $page.1 gives roff warnings: $warnings"
  done
  grep -qF -- '\-\-version' <(gzip -dc "$top/$mandir/man1/pieceworks.1.gz") ||
    fail "$prefix: pieceworks.1 does not describe --version"
  local command
  for command in $("$build/pieceworks" --help | awk '/^Commands:/ { on = 1; next } on { print $1 }'); do
    gzip -dc "$top/$mandir/man1/pieceworks.1.gz" | grep -q "^\.B $command " ||
      fail "$prefix: pieceworks.1 does not describe the command $command"
  done

  # The demo puzzle's desktop entry and icons.
  if [ "$demo" = demo ]; then
    local entry=$top/$datadir/applications/quellmora-jigsaw.desktop
    if [ -f "$entry" ]; then
      if command -v desktop-file-validate >/dev/null; then
        local problems
        problems=$(desktop-file-validate "$entry" 2>&1) || fail "$prefix: desktop entry invalid: $problems"
      fi
      grep -qx 'Exec=QuellmoraJigsaw' "$entry" || fail "$prefix: desktop entry does not start QuellmoraJigsaw"
      grep -qx 'Icon=quellmora-jigsaw' "$entry" || fail "$prefix: desktop entry names another icon"
    else
      fail "$prefix: no desktop entry"
    fi
    local size
    for size in 48 64 128 256; do
      local icon=$top/$datadir/icons/hicolor/${size}x${size}/apps/quellmora-jigsaw.png
      if [ -f "$icon" ]; then
        said=$(identify -format '%w %h %[channels]' "$icon" 2>&1)
        [[ "$said" == "$size $size "*a* ]] || fail "$prefix: icon $size is '$said', not $size x $size with alpha"
      else
        fail "$prefix: no ${size}x${size} icon"
      fi
    done
  fi
}

check_tree /usr/local local
check_tree /opt/pieceworks opt

# The Debian package, when one of this version was built (`cpack -G DEB` or the target
# `package`): its control data and the same layout under /usr.
deb=$(ls -t "$build"/pieceworks_"$version"-*_*.deb 2>/dev/null | head -n 1)
stale=
for built in "$build/pieceworks" "$build/jigsaw" "$build/jigsaw-pages" "$build/install-stage/QuellmoraJigsaw" \
  "$build/install-stage/QuellmoraJigsawSkinned"; do
  [ -n "$deb" ] && [ -e "$built" ] && [ "$deb" -ot "$built" ] && stale=$built
done
if [ -n "$stale" ]; then
  echo "$deb is older than $stale: package checks skipped (build it again with cpack -G DEB)"
elif [ -n "$deb" ]; then
  control=$(dpkg-deb -f "$deb")
  grep -qx 'Package: pieceworks' <<<"$control" || fail "package: wrong name"
  grep -q "^Version: $version-" <<<"$control" || fail "package: version is not $version"
  grep -qx 'Section: games' <<<"$control" || fail "package: section is not games"
  # Package names in Depends, one a line, alternatives and versions dropped.
  depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*//; s/ //g')
  # Libraries found by dpkg-shlibdeps and what is loaded at run time.
  needs=(libc6 libstdc++6 libjpeg62-turbo libgif7 libpugixml1v5 zlib1g)
  [ "$qt" = qt ] && needs+=(libqt6core6 libqt6widgets6 libqt6webenginecore6 libqt6webenginecore6-bin
    libqt6multimedia6 gstreamer1.0-plugins-good gstreamer1.0-plugins-bad timgm6mb-soundfont)
  for need in "${needs[@]}"; do
    grep -qxF "$need" <<<"$depends" || fail "package: Depends lacks $need"
  done
  if [ "$qt" = qt ]; then
    recommends=$(dpkg-deb -f "$deb" Recommends)
    for want in gstreamer1.0-plugins-ugly gstreamer1.0-libav; do
      grep -q "$want" <<<"$recommends" || fail "package: Recommends lacks $want"
    done
  fi
  files=$(dpkg-deb -c "$deb" | awk '{ print $6 ($7 == "->" ? " -> " $8 : "") }')
  for name in pieceworks "${games[@]}"; do
    for expect in "./usr/libexec/pieceworks/$name" "./usr/bin/$name -> ../libexec/pieceworks/$name"; do
      grep -qxF "$expect" <<<"$files" || fail "package: no $expect"
    done
  done
  if [ "$qt" = qt ]; then
    grep -qxF ./usr/libexec/pieceworks/jigsaw-pages <<<"$files" || fail "package: no page host"
  fi
  for page in "${pages[@]}"; do
    grep -qxF "./usr/share/man/man1/$page.1.gz" <<<"$files" || fail "package: no manual page $page.1.gz"
  done
  for expect in ./usr/libexec/pieceworks/all.pzkt ./usr/share/doc/pieceworks/README.md \
    ./usr/share/doc/pieceworks/copyright \
    ./usr/share/doc/pieceworks/README.tool.md; do
    grep -qxF "$expect" <<<"$files" || fail "package: no $expect"
  done
  if [ "$demo" = demo ]; then
    for expect in ./usr/share/doc/pieceworks/CREDITS.md ./usr/share/doc/pieceworks/CREDITS.skinned.md \
      ./usr/share/applications/quellmora-jigsaw.desktop ./usr/share/applications/quellmora-jigsaw-skinned.desktop \
      ./usr/share/icons/hicolor/48x48/apps/quellmora-jigsaw.png \
      ./usr/share/icons/hicolor/256x256/apps/quellmora-jigsaw.png; do
      grep -qxF "$expect" <<<"$files" || fail "package: no $expect"
    done
  fi
  # Stripped programs, and a demo puzzle whose project survived the packaging.
  unpacked=$root/deb
  dpkg-deb -x "$deb" "$unpacked"
  for name in pieceworks "${games[@]}"; do
    readelf -S -W "$unpacked/usr/libexec/pieceworks/$name" | grep -qE '\.symtab|\.debug_info' &&
      fail "package: $name is not stripped"
  done
  if [ "$demo" = demo ]; then
    same_project "$unpacked/usr/libexec/pieceworks/QuellmoraJigsaw" ||
      fail "package: the demo puzzle holds another project"
    same_project "$unpacked/usr/libexec/pieceworks/QuellmoraJigsawSkinned" "$build/demo-skin/demo-skin.pzprj" ||
      fail "package: the skinned demo puzzle holds another project"
  fi
else
  echo "no pieceworks_$version-*.deb in $build: package checks skipped (build it with cpack -G DEB)"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install layout: all checks passed"
