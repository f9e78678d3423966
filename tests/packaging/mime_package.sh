#!/usr/bin/env bash
# The shared-mime-info package compiles into a MIME database that types *.prx files as modules.
# Usage: mime_package.sh PACKAGE.xml
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mime=$work/share/mime
mkdir -p "$mime/packages"
cp "$1" "$mime/packages/"
# It reports a package it cannot read but still succeeds: any output is a failure.
errors=$(XDG_DATA_DIRS=$work/share update-mime-database "$mime" 2>&1)
if [ -n "$errors" ]; then
    echo "FAIL: update-mime-database: $errors" >&2
    exit 1
fi
grep -q ":application/x-proctora-module:\*\.prx$" "$mime/globs2" || {
    echo "FAIL: *.prx is not typed application/x-proctora-module" >&2
    exit 1
}
[ -f "$mime/application/x-proctora-module.xml" ] || {
    echo "FAIL: no entry for application/x-proctora-module" >&2
    exit 1
}
echo "PASS"
