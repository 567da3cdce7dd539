#!/usr/bin/env bash
# Installs the Debian packages that building and testing Telvox need,
# and only those that are missing; packages named as arguments are
# installed beside them (the benchmarks' peers).
set -euo pipefail
need=()
for pkg in cmake g++ make pkg-config libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev libsodium-dev tmux libcsv-dev libpulse-dev locales aspell aspell-en nlohmann-json3-dev baresip-core radicale vdirsyncer khard abook lld "$@"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}"
fi
