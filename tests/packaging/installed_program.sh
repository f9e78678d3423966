#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed program offscreen, as the
# desktop starts it, with the probe plugin watching its windows from inside.
# Usage: installed_program.sh BUILD_DIR PROBE_PLUGIN_DIR CASE
#   opens-module: a sample module named on the command line (relative to the current folder)
#                 opens after the splash, on the options screen, through the Open command's path
#   moved-tree:   after the installed tree moves to another prefix, the program still finds its
#                 data folder there: the Open dialog starts in its Modules folder
set -euo pipefail
build=$1 plugins=$2 case=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH=$plugins XDG_CONFIG_HOME=$work/config \
    XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
cmake --install "$build" --prefix "$work/first" >/dev/null

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# run_probe MODE PROGRAM [ARGUMENTS...]: the program's run; its report lands in $work/report.
run_probe() {
    local mode=$1
    shift
    rm -f "$work/report"
    QT_QPA_GENERIC_PLUGINS="proctora-probe:$mode:$work/report" "$@" ||
        fail "the program ended with $? (report: $(cat "$work/report" 2>/dev/null))"
    [ -f "$work/report" ] || fail "the probe wrote no report: was it loaded?"
}

expect_line() {
    grep -qxF -- "$1" "$2" || fail "expected the line '$1' in $2:"$'\n'"$(cat "$2")"
}

case $case in
opens-module)
    modules=$work/first/share/proctora-gold/Modules
    cd "$modules"
    run_probe options-screen "$work/first/bin/proctora" NetworkingFundamentals.prx
    expect_line "exam=Networking Fundamentals exam." "$work/report"
    expect_line "splash=gone" "$work/report"
    expect_line "active=frmStartTest" "$work/report"
    # Open's steps ran: the module's folder, made absolute, is remembered for the next Open.
    expect_line "Directory=$modules/" "$work/config/Proctora Gold/Proctora Gold.ini"
    ;;
moved-tree)
    mkdir -p "$work/second/elsewhere"
    mv "$work/first" "$work/second/elsewhere/prefix"
    run_probe open-dialog "$work/second/elsewhere/prefix/bin/proctora"
    expect_line "folder=$work/second/elsewhere/prefix/share/proctora-gold/Modules" "$work/report"
    ;;
*)
    fail "unknown case $case"
    ;;
esac
echo "PASS: $case"
