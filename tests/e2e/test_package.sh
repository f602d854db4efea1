#!/usr/bin/env bash
# The .deb as a user gets it: CPack builds it in the build tree, dpkg-deb unpacks it into
# a temporary root, and the layout, the installed programs and the desktop metadata are
# checked there. The wizard only opens its window offscreen and sends nothing.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
trap e2e_cleanup EXIT
BUILD=$(cd "$BIN/.." && pwd)

for tool in cpack dpkg-deb; do
    command -v "$tool" >/dev/null || skip "no $tool (scripts/bootstrap installs it)"
done
[ -f "$BUILD/guide/ktr90v2.2_ug.pdf" ] || skip "the user guide was not built (KTR90_GUIDE off)"

(cd "$BUILD" && cpack -G DEB -B "$TMP/pkg" >"$TMP/cpack.log" 2>&1) || { cat "$TMP/cpack.log" >&2; fail "cpack"; finish; }
deb=$(ls "$TMP"/pkg/*.deb)
pass "cpack built $(basename "$deb")"

ROOT=$TMP/root
dpkg-deb -x "$deb" "$ROOT" || fail "dpkg-deb -x"

# Package metadata: the run-time dependencies come from the binaries plus the fonts and the opener.
depends=$(dpkg-deb -f "$deb" Depends)
for want in libqt6widgets6 libqt6network6 libc6 fonts-liberation xdg-utils; do
    grep -q "$want" <<<"$depends" && pass "Depends names $want" || fail "Depends lacks $want: $depends"
done
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -q qt6-wayland <<<"$recommends" && pass "Recommends names qt6-wayland" ||
    fail "Recommends lacks qt6-wayland: $recommends"
for field in Maintainer Section Description Homepage; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] && pass "control field $field" || fail "no $field field"
done

# Layout.
for f in usr/lib/ktr90/ktr90-wizard usr/bin/ktr90ctl usr/bin/ktr90-apsim; do
    [ -x "$ROOT/$f" ] && [ ! -L "$ROOT/$f" ] && pass "program $f" || fail "no program $f"
done
[ "$(readlink "$ROOT/usr/bin/ktr90-wizard")" = "../lib/ktr90/ktr90-wizard" ] &&
    pass "ktr90-wizard on the PATH links to the program folder" || fail "usr/bin/ktr90-wizard: $(ls -l "$ROOT/usr/bin/")"
# The welcome page's ready-to-draw pixels, read beside the program: a 16-octet header
# ("KTR90PX", flags, width and height) and 580 x 436 pixels of 4 octets.
welcome=$ROOT/usr/lib/ktr90/ready/page-welcome.px
[ "$(head -c 7 "$welcome" 2>/dev/null)" = "KTR90PX" ] && [ "$(stat -c %s "$welcome")" -eq $((16 + 580 * 436 * 4)) ] &&
    pass "the welcome page's ready picture beside the wizard" || fail "no ready picture at $welcome"
guide="$ROOT/usr/lib/ktr90/Users Guide/ktr90v2.2_ug.pdf"
[ "$(head -c 5 "$guide" 2>/dev/null)" = "%PDF-" ] && pass "the user guide beside the wizard" || fail "no PDF at $guide"
id=example.ktr90.Wizard
for f in "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
         usr/share/man/man1/ktr90ctl.1.gz usr/share/man/man1/ktr90-apsim.1.gz usr/share/man/man1/ktr90-wizard.1.gz \
         usr/share/doc/ktr90/copyright usr/share/doc/ktr90/changelog.Debian.gz usr/share/doc/ktr90/site-file.schema.json \
         usr/share/bash-completion/completions/ktr90ctl \
         "usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/wireshark/plugins/ktr90.lua"; do
    [ -s "$ROOT/$f" ] && pass "$f" || fail "missing $f"
done
# The Ansible collection, where Ansible looks for collections by default.
if command -v ansible-doc >/dev/null; then
    collections=$ROOT/usr/share/ansible/collections
    [ -s "$collections/ansible_collections/ktr90/access_point/MANIFEST.json" ] &&
        pass "the Ansible collection ktr90.access_point" || fail "no Ansible collection under $collections"
    : >"$TMP/ansible.cfg"
    ANSIBLE_COLLECTIONS_PATH=$collections ANSIBLE_HOME=$TMP/ansible-home ANSIBLE_CONFIG=$TMP/ansible.cfg \
        ansible-doc ktr90.access_point.ktr90_settings >"$TMP/ansible-doc" 2>&1
    grep -q "^- mac" "$TMP/ansible-doc" &&
        pass "ansible-doc shows the installed ktr90_settings" || fail "ansible-doc ktr90.access_point.ktr90_settings"
fi
# An icon's size is in its PNG header (width and height, 4 octets each, from octet 16).
for size in 32 256; do
    icon="$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    dims=$(od -An -tu1 -j16 -N8 "$icon" 2>/dev/null | tr -s ' ')
    side="0 0 $((size / 256)) $((size % 256))"
    [ "$dims" = " $side $side" ] && pass "icon ${size}x${size}" || fail "icon ${size}x${size}: header '$dims'"
done
for page in ktr90ctl ktr90-apsim ktr90-wizard; do
    zcat "$ROOT/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH" && pass "man page $page" || fail "man page $page"
done

# The installed programs run from the unpacked root, with the system's Qt.
[ "$("$ROOT/usr/bin/ktr90ctl" --version)" = "ktr90ctl 2.2.0" ] && pass "installed ktr90ctl --version" ||
    fail "installed ktr90ctl --version: $("$ROOT/usr/bin/ktr90ctl" --version 2>&1)"
# Started through the link on the PATH, it must still find its guide in the program folder.
out=$(XDG_CONFIG_HOME=$TMP/config QT_QPA_PLATFORM=offscreen \
      "$ROOT/usr/bin/ktr90-wizard" --broadcast 127.255.255.255 --port "$(private_port)" --quit-after-start 2>"$TMP/wizard.err")
status=$?
want="ktr90-wizard: welcome page shown; user guide: $(cd "$ROOT/usr/lib/ktr90" && pwd -P)/Users Guide/ktr90v2.2_ug.pdf (found)"
[ "$status" -eq 0 ] && [ "$out" = "$want" ] && pass "installed wizard reaches its welcome page and finds its guide" ||
    { fail "installed wizard: exit $status, said: $out"; cat "$TMP/wizard.err" >&2; }

# Validators.
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$ROOT/usr/share/applications/$id.desktop" >"$TMP/dfv" 2>&1 && [ ! -s "$TMP/dfv" ] &&
        pass "desktop-file-validate" || { fail "desktop-file-validate"; cat "$TMP/dfv" >&2; }
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$ROOT/usr/share/metainfo/$id.metainfo.xml" >"$TMP/as" 2>&1 &&
        pass "appstreamcli validate" || { fail "appstreamcli validate"; cat "$TMP/as" >&2; }
fi
if command -v lintian >/dev/null; then
    # Errors fail; the warnings that remain are explained in packaging/README.md.
    lintian --no-tag-display-limit "$deb" >"$TMP/lintian" 2>&1
    cat "$TMP/lintian"
    grep -q '^E:' "$TMP/lintian" && fail "lintian reports errors" || pass "lintian: no errors"
fi
finish
