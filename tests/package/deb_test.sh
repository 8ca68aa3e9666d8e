#!/bin/bash
# Makes the Debian package from this build folder, checks what it holds and
# what it depends on, unpacks it into a scratch root and runs the installed
# programs from there. Nothing below the unpacked prefix may change while
# they run.
set -u
BUILD=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$WORK/cpack.log")"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD/CPackConfig.cmake")
deb="$WORK/out/sonaris_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$WORK/out")"

# The Qt platform plugins and Qt's translations are loaded by Qt itself, so they are declared by hand.
depends=$(dpkg-deb -f "$deb" Depends)
Declared() { sed 's/ *([^)]*)//g; s/ *[,|] */\n/g' <<<"$depends" | grep -qxF "$1"; }
# A library Debian splits into flavours (libtag1v5 and its libtag1v5-vanilla) comes
# from a package that a declared one depends on.
Pulled() {
    local p
    for p in $(sed 's/ *([^)]*)//g; s/ *[,|] */\n/g' <<<"$depends"); do
        dpkg-query -W -f='${Depends}\n' "${p%%:*}" 2>/dev/null | sed 's/ *([^)]*)//g; s/ *[,|] */\n/g' |
            grep -qxF "$1" && return 0
    done
    return 1
}
Declared qt6-qpa-plugins || fail "Depends lacks qt6-qpa-plugins: $depends"
Declared qt6-translations-l10n || fail "Depends lacks qt6-translations-l10n: $depends"

dpkg-deb -c "$deb" | awk '{print $1, $6}' >"$WORK/contents"
for path in usr/bin/sonaris usr/bin/sonaris-cli usr/bin/sonaris-standin \
    usr/share/sonaris/Help/index.html usr/share/sonaris/Skins/ResUp.png usr/share/sonaris/Skins/ResDown.png \
    usr/share/sonaris/Skins/Default_32.bmp \
    usr/share/applications/ru.brenox.Sonaris.desktop usr/share/metainfo/ru.brenox.Sonaris.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/ru.brenox.Sonaris.svg \
    usr/share/man/man1/sonaris.1.gz usr/share/man/man1/sonaris-cli.1.gz usr/share/man/man1/sonaris-standin.1.gz \
    usr/share/bash-completion/completions/sonaris-cli usr/share/doc/sonaris/copyright \
    usr/share/doc/sonaris/changelog.gz; do
    grep -q " \./$path$" "$WORK/contents" || fail "the package lacks /$path"
done
for size in 16 22 24 32 48 64 128 256 512; do
    grep -q " \./usr/share/icons/hicolor/${size}x$size/apps/ru.brenox.Sonaris.png$" "$WORK/contents" ||
        fail "no ${size}x$size icon"
done
grep -qE ' \./usr/lib/([^/]+/)?sonaris/plugins/share\.so$' "$WORK/contents" || fail "the package lacks the example plugin"
grep -v '^d' "$WORK/contents" | grep -v ' \./usr/' && fail "files outside /usr"
grep -E '^-.{8}[w]' "$WORK/contents" && fail "world-writable files"

ROOT="$WORK/root"
dpkg -x "$deb" "$ROOT" || fail "dpkg -x"
logged=$(zcat "$ROOT/usr/share/doc/sonaris/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$logged" = "$version" ] || fail "the changelog's last entry is $logged, the package is $version"
released=$(grep -o '<release version="[^"]*"' "$ROOT/usr/share/metainfo/ru.brenox.Sonaris.metainfo.xml" | head -1)
[ "$released" = "<release version=\"$version\"" ] || fail "the AppStream data's last release is $released"
# The AppStream data with the menu entry and icon it names, as software centres read them.
out=$(appstreamcli validate-tree --no-net "$ROOT" 2>&1) || fail "appstreamcli validate-tree: $out"
# Every library the programs link comes from a package they depend on, and
# none is looked for in the build folder.
for program in sonaris sonaris-cli sonaris-standin; do
    objdump -p "$ROOT/usr/bin/$program" | grep -E 'R(UN)?PATH' && fail "$program keeps a library path of the build"
    for soname in $(objdump -p "$ROOT/usr/bin/$program" | awk '$1 == "NEEDED" {print $2}'); do
        # "name => path (address)", or "path (address)" for the loader itself.
        path=$(ldd "$ROOT/usr/bin/$program" |
            awk -v n="$soname" '$1 == n {print $3} $2 != "=>" && $1 ~ "/" n "$" {print $1}')
        [ -n "$path" ] || fail "$program: $soname is not found"
        owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null)
        [ -n "$owner" ] || fail "$program: $path belongs to no package"
        Declared "${owner%%:*}" || Pulled "${owner%%:*}" || fail "$program links $soname from ${owner%%:*}, which Depends lacks: $depends"
    done
done

export HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/data" XDG_CONFIG_HOME="$WORK/home/config"
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME"
touch "$WORK/before-runs"
cd "$WORK/home" || fail "no home folder"

out=$("$ROOT/usr/bin/sonaris-cli" --version 2>&1) || fail "sonaris-cli --version: $out"
[ "$out" = "sonaris-cli $version" ] || fail "sonaris-cli --version says: $out"

out=$(timeout 120 "$ROOT/usr/bin/sonaris-cli" --demo search "Кино" 2>"$WORK/search.err") ||
    fail "sonaris-cli --demo search: $(cat "$WORK/search.err")"
grep -q $'^Кино\tГруппа крови\t' <<<"$out" || fail "sonaris-cli --demo search found: $out"

# The installed programs find the example plugin, and it fetches a file of the demo site.
out=$("$ROOT/usr/bin/sonaris-cli" --demo plugins 2>&1) || fail "sonaris-cli --demo plugins: $out"
grep -q $'^Файлообменник\t1.0\t' <<<"$out" || fail "sonaris-cli --demo plugins lists: $out"
out=$(timeout 120 "$ROOT/usr/bin/sonaris-cli" --demo download http://share.standin.invalid/file/4 --to "$WORK/dl" 2>&1) ||
    fail "sonaris-cli --demo download of a plugin's link: $out"
[ "$(stat -c %s "$WORK/dl/Файл 4.bin" 2>/dev/null)" = 54000 ] || fail "the plugin's file is not there: $(ls "$WORK/dl")"

SONARIS_EXIT_AFTER_SHOW=1 QT_QPA_PLATFORM=offscreen timeout 120 "$ROOT/usr/bin/sonaris" --demo \
    >"$WORK/gui.log" 2>&1 || fail "sonaris --demo: $(cat "$WORK/gui.log")"

changed=$(find "$ROOT" -newer "$WORK/before-runs")
[ -z "$changed" ] || fail "written below the install prefix: $changed"

# "apt install ./file.deb" finds every dependency (apt only simulates here).
out=$(apt-get install --simulate --no-install-recommends "$deb" 2>&1) || fail "apt-get install: $out"
grep -q '^Conf sonaris ' <<<"$out" || fail "apt-get would not install the package: $out"
echo ok
