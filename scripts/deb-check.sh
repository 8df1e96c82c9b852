#!/usr/bin/env bash
# Checks the Debian package as a new user's machine meets it, by hand (not in CI;
# as root, first run about 5 minutes):
#   scripts/deb-check.sh [PACKAGE.deb]
# Without a package it builds one (Release, prefix /usr) in build-deb/ and runs
# `cpack -G DEB` there. Then, in a fresh Debian 12 root (debootstrap minbase,
# kept in $FRESH_ROOT, default build-deb/fresh-root, and used again): installs the
# package with apt, which brings its dependencies; checks the menu entry and the
# icon; starts the program under Xvfb with the speech written to a WAV file and
# hears the welcome text in it; removes the package again and checks that none of
# its files is left.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ "$(id -u)" = 0 ] || { echo "deb-check.sh: run as root (debootstrap, chroot)" >&2; exit 1; }

fail() { echo "deb-check.sh: FAIL: $*" >&2; exit 1; }

deb=${1:-}
if [ -z "$deb" ]; then
    # The build's own packages come with `scripts/vokarion.sh run`; cpack needs dpkg-shlibdeps.
    command -v dpkg-shlibdeps >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y dpkg-dev
    cmake -S "$top" -B "$top/build-deb" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
        -DBUILD_TESTING=OFF
    cmake --build "$top/build-deb" -j"$(nproc)"
    (cd "$top/build-deb" && cpack -G DEB)
    deb=$(ls -t "$top"/build-deb/vokarion_*.deb | head -n 1)
fi
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
[ -f "$deb" ] || fail "no package $deb"
echo "--- dpkg -I $(basename "$deb")"
dpkg-deb -I "$deb"
echo "--- files"
dpkg-deb -c "$deb" | awk '{print $6}'

root=${FRESH_ROOT:-$top/build-deb/fresh-root}
if [ ! -x "$root/bin/bash" ]; then
    command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y debootstrap
    mkdir -p "$root"
    mirror=$(awk '/^URIs:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)
    debootstrap --variant=minbase bookworm "$root" ${mirror:+"$mirror"} >"$root.debootstrap.log" 2>&1 ||
        fail "debootstrap failed, see $root.debootstrap.log"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
    rm -f "$root/etc/apt/sources.list"
fi
mounted=()
for m in proc sys dev dev/pts; do
    mountpoint -q "$root/$m" || { mount --bind "/$m" "$root/$m"; mounted=("$m" "${mounted[@]}"); }
done
cleanup() { for m in "${mounted[@]}"; do umount "$root/$m" 2>/dev/null || true; done; }
trap cleanup EXIT
inside() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive /bin/bash -c "$1"; }

# A machine without the program, without any earlier run's leftovers.
inside 'dpkg -s vokarion >/dev/null 2>&1 && apt-get purge -y -qq vokarion >/dev/null; rm -rf /srv/deb-check; true'
mkdir -p "$root/srv/deb-check"
cp "$deb" "$root/srv/deb-check/vokarion.deb"
echo "--- installing in $root"
inside 'apt-get update -qq && apt-get install -y -qq /srv/deb-check/vokarion.deb xvfb xauth >/srv/deb-check/apt.log 2>&1' ||
    { tail -n 30 "$root/srv/deb-check/apt.log"; fail "apt could not install the package"; }
inside 'dpkg -L vokarion' >"$root/srv/deb-check/files"

# The menu entry starts what is installed, with its icon there.
inside 'grep -qx "Exec=vokarion" /usr/share/applications/io.github.vokarion.vokarion.desktop && command -v vokarion' ||
    fail "no menu entry that starts the program"
inside 'test -f /usr/share/icons/hicolor/48x48/apps/vokarion.png &&
        test -f /usr/share/icons/hicolor/scalable/apps/vokarion.svg' || fail "icons missing"
inside 'ls /usr/lib/*/vokarion/libSpeech.so /usr/lib/vokarion/libSpeech.so 2>/dev/null | grep -q .' ||
    fail "libSpeech.so not installed"

# The program under Xvfb, speaking into a WAV file; the welcome text must be in it.
echo "--- starting the program"
# The welcome text takes about 2 s; the program is ended after 10.
inside 'mkdir -p /srv/deb-check/home && cd /srv/deb-check/home &&
    HOME=/srv/deb-check/home VOKARION_SPEECH_WAV=/srv/deb-check/welcome.wav \
    xvfb-run -a -s "-screen 0 1024x768x24" timeout -s TERM 10 vokarion >/srv/deb-check/app.log 2>&1; true'
cat "$root/srv/deb-check/app.log"
grep -q "Speech-Bibliothek" "$root/srv/deb-check/app.log" && fail "the program did not find its speech library"
wav=$root/srv/deb-check/welcome.wav
[ -s "$wav" ] || fail "no speech in $wav"
[ "$(head -c 4 "$wav")" = RIFF ] && [ "$(dd if="$wav" bs=1 skip=8 count=4 2>/dev/null)" = WAVE ] ||
    fail "$wav is no WAV file"
bytes=$(stat -c %s "$wav")
rate=$(od -An -t u4 -j 24 -N 4 "$wav" | tr -d ' ')  # 16-bit mono, as the library writes
seconds=$(awk -v b="$bytes" -v r="$rate" 'BEGIN { printf "%.1f", (b - 44) / (r * 2) }')
echo "--- welcome text heard: $bytes bytes, about $seconds s of speech"
awk -v s="$seconds" 'BEGIN { exit !(s > 0.8) }' || fail "the welcome text is too short ($seconds s)"
if command -v sox >/dev/null; then
    loudness=$(sox "$wav" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
    echo "--- RMS amplitude $loudness"
    awk -v r="$loudness" 'BEGIN { exit !(r > 0.01) }' || fail "the WAV file is silent"
fi

# Removed, it leaves none of its files.
echo "--- removing"
inside 'apt-get purge -y -qq vokarion >/dev/null' || fail "apt could not remove the package"
left=0
while read -r file; do
    [ -f "$root$file" ] || [ -L "$root$file" ] || continue
    echo "left behind: $file"
    left=1
done <"$root/srv/deb-check/files"
[ -d "$root/usr/lib/x86_64-linux-gnu/vokarion" ] || [ -d "$root/usr/lib/vokarion" ] && left=1
[ "$left" = 0 ] || fail "files left after removal"
inside 'dpkg -s vokarion >/dev/null 2>&1' && fail "still installed"
echo "deb-check.sh: passed"
