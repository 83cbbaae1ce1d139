#!/usr/bin/env bash
# Installs the Debian packages the build, the asset tool and the tests need;
# only what is missing, so a prepared machine pays nothing.
set -euo pipefail
pkgs=(build-essential cmake pkg-config
      libsdl2-dev libx11-dev libpng-dev zlib1g-dev liblua5.1-0-dev
      libfreetype-dev fonts-dejavu-core
      libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xdotool x11-utils x11-apps clang libclang-rt-14-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is present"
  exit 0
fi
echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
