#!/usr/bin/env bash
# Installs the Debian packages that a task needs and the machine lacks.
#   tools/deps.sh build|run|test|ci
#     build  compiler, CMake, Qt 6 Widgets
#     run    build + what starting the window needs (a font with CJK
#            characters; Xvfb and a screenshot tool where there is no display)
#     test   build + test libraries, reference libraries and the tools of the
#            end-to-end test (Xvfb, a window manager, xdotool, faketime, xclip)
#     ci     test + clang for the fuzz targets and Google Benchmark
# Uses sudo when not run as root.
set -euo pipefail

build=(cmake g++ make pkg-config qt6-base-dev libgl-dev libxcb1-dev)
run=(fonts-wqy-microhei xvfb x11-utils imagemagick)
test=(libgtest-dev libgmock-dev libssl-dev liboath-dev libbenchmark-dev
      xvfb openbox xdotool faketime xclip x11-utils fonts-wqy-microhei oathtool)
ci=(clang libclang-rt-dev)

case "${1:-}" in
  build) wanted=("${build[@]}") ;;
  run) wanted=("${build[@]}" "${run[@]}") ;;
  test) wanted=("${build[@]}" "${test[@]}") ;;
  ci) wanted=("${build[@]}" "${test[@]}" "${ci[@]}") ;;
  *) echo "usage: $0 build|run|test|ci" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y "${missing[@]}"
