# shellcheck shell=bash disable=SC2034
# Shared by the checks of the texts written beside sonaris-cli ($CLI): what its
# own help says, and failures counted to the end.
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# The command names "--help" lists.
CliCommands() {
    "$CLI" --help | sed -n '/^Команды:/,/^$/p' | sed -n 's/^  \([a-z-]*\) .*/\1/p'
}
# The options in a command's usage line.
CliOptions() {
    "$CLI" "$1" --help | head -1 | grep -oE -- '[[ ]-[-a-z0-9]+' | cut -c2-
}
