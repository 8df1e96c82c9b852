#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the program or the tests.
#   scripts/vokarion.sh run     build and start Vokarion
#   scripts/vokarion.sh test    build and run every test (CTest)
#   scripts/vokarion.sh build   build the program only, as `run` does
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-run}
build=${VOKARION_BUILD_DIR:-build}

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libpng-dev zlib1g-dev libfontconfig-dev
  libxcb1-dev libespeak-ng-dev espeak-ng-data libpcaudio-dev libpulse-dev qt6-translations-l10n
  libsndfile1-dev libsoxr-dev libopus-dev libogg-dev libpoppler-cpp-dev libxml2-dev libzip-dev)
test_packages=(googletest libgtest-dev espeak-ng xvfb xauth xdotool pulseaudio pulseaudio-utils
  sox imagemagick x11-utils libx11-dev dbus python3 python3-pyatspi gir1.2-atspi-2.0 at-spi2-core
  desktop-file-utils appstream orca speech-dispatcher procps opus-tools poppler-utils xclip
  libsox-fmt-mp3)
[ "$what" = test ] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=; [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests are configured only for `test`, so that running the program
# needs none of the test packages.
testing=OFF; [ "$what" = test ] && testing=ON
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$testing -DVOKARION_WERROR=$testing >/dev/null
cmake --build "$build" -j "$jobs"

case $what in
  build) ;;
  run) exec "$build/bin/vokarion" ;;
  test) exec scripts/with-test-services.sh ctest --test-dir "$build" --output-on-failure -j "$jobs" ;;
  *) echo "usage: $0 run|test|build" >&2; exit 2 ;;
esac
