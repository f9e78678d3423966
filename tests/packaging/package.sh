#!/usr/bin/env bash
# Builds the Debian package of the build (cpack -G DEB) into a temporary folder, unpacks it
# without installing it and checks that the files lie where the desktop looks for them.
# Usage: package.sh BUILD_DIR APP_ID "ICON_SIZES..."
set -euo pipefail
build=$1 id=$2 sizes=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed:"$'\n'"$(cat "$work/cpack.log")"
debs=("$work"/proctora-gold_*.deb)
[ -f "${debs[0]}" ] || fail "no proctora-gold_*.deb in the output"
deb=${debs[0]}
dpkg-deb -x "$deb" "$work/root"

expected=(
    usr/bin/proctora
    usr/bin/prxtool
    "usr/share/applications/$id.desktop"
    "usr/share/mime/packages/$id.xml"
    "usr/share/metainfo/$id.metainfo.xml"
    usr/share/doc/proctora-gold/copyright
    usr/share/proctora-gold/PRGLogo.gif
    usr/share/proctora-gold/Modules/NetworkingFundamentals.prx
    usr/share/proctora-gold/Modules/LinuxAdministration.prx
    usr/share/proctora-gold/Modules/NetworkingBasicsRussian.prx
)
for size in $sizes; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
    [ -f "$work/root/$file" ] || fail "$file is not in the package"
done
[ -x "$work/root/usr/bin/proctora" ] || fail "usr/bin/proctora is not executable"

# The desktop entry starts the packaged program with the chosen file.
grep -qx "Exec=proctora %f" "$work/root/usr/share/applications/$id.desktop" ||
    fail "the desktop entry does not start proctora with %f"
# The dependencies come from the libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
grep -q "libqt6widgets6" <<<"$depends" || fail "Depends lacks Qt Widgets: $depends"
echo "PASS: $(basename "$deb"), Depends: $depends"
