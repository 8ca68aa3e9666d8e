#!/bin/bash
# The menu entry and the AppStream data pass their validators; the manual pages
# format without a warning and describe every command and option the programs'
# own help lists. Arguments: the packaging folder, sonaris-cli, and where they
# are built, sonaris and sonaris-standin.
set -u
PACKAGING=$1
CLI=$2
GUI=${3:-}
STANDIN=${4:-}
# shellcheck source=tests/package/common.sh
. "$(dirname "$0")/common.sh"

id=ru.brenox.Sonaris
# Hints pass: the entry belongs in two main categories on purpose.
if ! out=$(desktop-file-validate "$PACKAGING/$id.desktop" 2>&1) || grep -qE '(error|warning):' <<<"$out"; then
    fail "desktop-file-validate: $out"
fi
out=$(appstreamcli validate --no-net "$PACKAGING/$id.metainfo.xml" 2>&1) || fail "appstreamcli: $out"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$PACKAGING/$id.metainfo.xml" ||
    fail "the metainfo does not launch $id.desktop"
grep -qx "Icon=$id" "$PACKAGING/$id.desktop" || fail "the menu entry does not use the icon $id"

for page in "$PACKAGING"/man/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $(basename "$page"): $warnings"
    warnings=$(groff -ww -k -man -Tutf8 -z "$page" 2>&1)
    [ -z "$warnings" ] || fail "groff $(basename "$page"): $warnings"
done

# Every command is a subsection whose heading shows all of the command's options.
page="$PACKAGING/man/sonaris-cli.1"
commands=$(CliCommands)
[ -n "$commands" ] || fail "no commands in sonaris-cli --help"
headings=$(sed -n 's/^\.SS "\([a-z-]*\).*/\1/p' "$page" | sort)
[ "$headings" = "$(printf '%s\nhelp\n' "$commands" | sort)" ] ||
    fail "sonaris-cli.1 describes the commands: ${headings//$'\n'/ }; the program has: ${commands//$'\n'/ } help"
for command in $commands; do
    heading=$(grep "^\.SS \"$command " "$page" | sed 's/\\-/-/g')
    [ -n "$heading" ] || heading=$(grep "^\.SS \"$command\"" "$page")
    for option in $(CliOptions "$command"); do
        grep -q -- "\[${option}[] ]" <<<"$heading" || fail "sonaris-cli.1: $command lacks $option: $heading"
    done
done
for option in --data --demo --connect-to --version --help; do
    "$CLI" --help | grep -q -- "$option" || [ "$option" = --help ] || [ "$option" = --version ] ||
        fail "sonaris-cli --help no longer lists $option"
    grep -q "^\.B[I]* ${option//-/\\\\-}" "$page" || fail "sonaris-cli.1 lacks $option"
done
# The exit statuses the program names are the ones the page explains.
for code in $("$CLI" --help | grep -o '[0-9] —' | cut -c1); do
    sed -n '/^\.SH EXIT STATUS/,/^\.SH [^E]/p' "$page" | grep -qx "\.B $code" ||
        fail "sonaris-cli.1 lacks exit status $code"
done

# The options of the other two programs, as their help and usage texts list them.
if [ -n "$GUI" ]; then
    options=$(QT_QPA_PLATFORM=offscreen "$GUI" --help 2>/dev/null | grep -oE '^  (-[a-z], )?--[-a-z]+' | grep -oE -- '--[-a-z]+')
    [ -n "$options" ] || fail "no options in sonaris --help"
    for option in $options; do
        grep -q "^\.B[IR]* .*${option//-/\\\\-}\b" "$PACKAGING/man/sonaris.1" || fail "sonaris.1 lacks $option"
    done
fi
if [ -n "$STANDIN" ]; then
    options=$("$STANDIN" --help 2>&1 | grep -oE -- '--[-a-z]+' | sort -u)
    [ -n "$options" ] || fail "no options in sonaris-standin's usage"
    for option in $options; do
        grep -q "^\.B[IR]* ${option//-/\\\\-}\b" "$PACKAGING/man/sonaris-standin.1" ||
            fail "sonaris-standin.1 lacks $option"
    done
fi
exit "$failed"
