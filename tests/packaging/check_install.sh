#!/usr/bin/env bash
# Installs the build into a temporary root (DESTDIR) under two prefixes and checks what
# lands there; then, when the build folder holds a Debian package of this version,
# checks its control data and file list. Needs no display.
#
# usage: check_install.sh BUILD-DIR BINDIR PROGRAM-SUBDIR DATADIR MANDIR VERSION qt|noqt demo|nodemo
set -uo pipefail

build=$1 bindir=$2 programs=$3 datadir=$4 mandir=$5 version=$6 qt=$7 demo=$8
source=$(cd "$(dirname "$0")/../.." && pwd)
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
# AppStream components: the tool's always, each demo's with the demos (id:desktop entry).
components=(org.example.pieceworks:)
[ "$demo" = demo ] && components+=(org.example.pieceworks.quellmorajigsaw:quellmora-jigsaw.desktop
  org.example.pieceworks.quellmorajigsawskinned:quellmora-jigsaw-skinned.desktop)

# check_entry PREFIX FILE PROGRAM: a desktop entry that validates, starts PROGRAM with a
# picture, opens the four kinds of picture and carries search keywords.
check_entry() {
  local prefix=$1 entry=$2 program=$3
  if [ ! -f "$entry" ]; then
    fail "$prefix: no desktop entry $(basename "$entry")"
    return
  fi
  local problems
  problems=$(desktop-file-validate "$entry" 2>&1) || fail "$prefix: $(basename "$entry") invalid: $problems"
  [ -z "$problems" ] || fail "$prefix: $(basename "$entry"): $problems"
  grep -qx "Exec=$program %f" "$entry" || fail "$prefix: $(basename "$entry") does not start $program with a picture"
  grep -qx "TryExec=$program" "$entry" || fail "$prefix: $(basename "$entry") tries another program"
  grep -q '^Keywords=.\+;$' "$entry" || fail "$prefix: $(basename "$entry") has no keywords"
  local types
  types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | sort | tr '\n' ' ')
  [ "$types" = " image/bmp image/gif image/jpeg image/png " ] ||
    fail "$prefix: $(basename "$entry") opens '$types', not JPEG, PNG, BMP and GIF pictures"
}

# check_metainfo PREFIX TOP: the AppStream files validate, launch installed desktop
# entries, and name the screenshots kept in data/screenshots at their sizes.
check_metainfo() {
  local prefix=$1 top=$2 component
  for component in "${components[@]}"; do
    local id=${component%%:*} launch=${component#*:}
    local file=$top/$datadir/metainfo/$id.metainfo.xml
    if [ ! -f "$file" ]; then
      fail "$prefix: no $datadir/metainfo/$id.metainfo.xml"
      continue
    fi
    local said
    said=$(appstreamcli validate --no-net --pedantic "$file" 2>&1) || fail "$prefix: $id.metainfo.xml invalid: $said"
    grep -qF "<id>$id</id>" "$file" || fail "$prefix: $id.metainfo.xml is of another component"
    grep -qF "<release version=\"$version\"" "$file" || fail "$prefix: $id.metainfo.xml has no release $version"
    grep -qF '<content_rating type="oars-1.1"' "$file" || fail "$prefix: $id.metainfo.xml has no content rating"
    if [ -n "$launch" ]; then
      grep -qF "<launchable type=\"desktop-id\">$launch</launchable>" "$file" ||
        fail "$prefix: $id.metainfo.xml does not launch $launch"
      [ -f "$top/$datadir/applications/$launch" ] || fail "$prefix: $id.metainfo.xml launches $launch, which is not installed"
    fi
    local shots=0 image
    while read -r image; do
      shots=$((shots + 1))
      local name width height kept
      name=$(sed 's#.*>\(.*\)</image>#\1#; s#.*/##' <<<"$image")
      width=$(sed -n 's/.* width="\([0-9]*\)".*/\1/p' <<<"$image")
      height=$(sed -n 's/.* height="\([0-9]*\)".*/\1/p' <<<"$image")
      kept=$source/data/screenshots/$name
      if [ -f "$kept" ]; then
        [ "$(identify -format '%w %h' "$kept")" = "$width $height" ] ||
          fail "$prefix: $id.metainfo.xml gives $name as $width x $height, it is $(identify -format '%w x %h' "$kept")"
      else
        fail "$prefix: $id.metainfo.xml shows $name, which is not in data/screenshots"
      fi
    done < <(grep '<image' "$file")
    [ "$shots" -gt 0 ] || fail "$prefix: $id.metainfo.xml has no screenshot"
  done
  # The installed tree as a software centre reads it: metadata, desktop entries, icons.
  local said
  said=$(appstreamcli validate-tree --no-net --pedantic "$top" 2>&1) || fail "$prefix: installed AppStream data invalid: $said"
}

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
    check_entry "$prefix" "$top/$datadir/applications/quellmora-jigsaw-skinned.desktop" QuellmoraJigsawSkinned
    [ -s "$top/$datadir/doc/pieceworks/CREDITS.skinned.md" ] || fail "$prefix: no credits of the skinned demo"
    # Its pages beside it, as the build packed them: the game looks there for them.
    check "$prefix: the demo puzzle's pages are not beside it as built" \
      diff -r "$build/quellmora-pages" "$top/$programs/quellmora-pages"
    [ -s "$top/$programs/quellmora-pages/start.html" ] || fail "$prefix: no start page beside the demo puzzle"
    # The help page of both demos beside them, where the Help command looks for it.
    check "$prefix: no help page beside the demo puzzles as written" \
      cmp "$source/data/help/jigsawhelp.html" "$top/$programs/jigsawhelp.html"
  fi
  check_metainfo "$prefix" "$top"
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
    check_entry "$prefix" "$entry" QuellmoraJigsaw
    grep -qx 'Icon=quellmora-jigsaw' "$entry" 2>/dev/null || fail "$prefix: desktop entry names another icon"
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
    ./usr/share/doc/pieceworks/README.tool.md ./usr/share/metainfo/org.example.pieceworks.metainfo.xml; do
    grep -qxF "$expect" <<<"$files" || fail "package: no $expect"
  done
  if [ "$demo" = demo ]; then
    for expect in ./usr/share/doc/pieceworks/CREDITS.md ./usr/share/doc/pieceworks/CREDITS.skinned.md \
      ./usr/share/applications/quellmora-jigsaw.desktop ./usr/share/applications/quellmora-jigsaw-skinned.desktop \
      ./usr/share/icons/hicolor/48x48/apps/quellmora-jigsaw.png \
      ./usr/share/icons/hicolor/256x256/apps/quellmora-jigsaw.png ./usr/libexec/pieceworks/jigsawhelp.html \
      ./usr/share/metainfo/org.example.pieceworks.quellmorajigsaw.metainfo.xml \
      ./usr/share/metainfo/org.example.pieceworks.quellmorajigsawskinned.metainfo.xml; do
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
