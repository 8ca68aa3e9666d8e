#!/bin/bash
# The bash completion offers the commands and the options sonaris-cli's own
# help lists, with bash-completion loaded as in a user's shell and without it.
set -u
COMPLETION=$1
CLI=$2
# shellcheck source=tests/package/common.sh
. "$(dirname "$0")/common.sh"

# Completions for a command line whose last word is being typed.
Complete() {
    local line=$1
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _sonaris_cli sonaris-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

Expect() {
    local got
    got=$(Complete "$1")
    [ "$got" = "$2" ] || fail "[$mode] \"$1\": got \"$got\", want \"$2\""
}

Check() {
    local commands
    commands=$(printf '%s\nhelp\n' "$(CliCommands)" | sort | tr '\n' ' ' | sed 's/ $//')
    Expect "sonaris-cli " "$commands"
    Expect "sonaris-cli se" "search settings"
    Expect "sonaris-cli --d" "--data --demo"
    Expect "sonaris-cli --data /tmp --demo q" "queue"
    Expect "sonaris-cli queue " "clear-done list start"
    Expect "sonaris-cli queue list " ""
    Expect "sonaris-cli help fr" "friends"
    Expect "sonaris-cli get --bitrate " ""
    Expect "sonaris-cli --connect-to ::127.0.0.1:1 search --j" "--json"
    for command in $(CliCommands); do
        local offered
        offered=" $(Complete "sonaris-cli $command -") "
        for option in $(CliOptions "$command"); do
            [[ $offered == *" $option "* ]] || fail "[$mode] $command: $option is not offered ($offered)"
        done
    done
}

mode=plain
# shellcheck source=packaging/bash-completion/sonaris-cli
. "$COMPLETION"
complete -p sonaris-cli >/dev/null || fail "no completion registered for sonaris-cli"
Check

if [ -f /usr/share/bash-completion/bash_completion ]; then
    mode=bash-completion
    . /usr/share/bash-completion/bash_completion
    # shellcheck source=packaging/bash-completion/sonaris-cli
. "$COMPLETION"
    Check
fi
exit "$failed"
