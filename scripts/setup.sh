#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need. Idempotent:
# it asks dpkg first and calls apt-get only for what is missing. Arguments name extra
# packages a script needs beyond these (test-clang.sh and fuzz.sh add clang).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libbullet-dev libglfw3-dev libepoxy-dev libopenal-dev libsqlite3-dev
  nlohmann-json3-dev libstb-dev libfmt-dev librecast-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri libegl-dev libegl-mesa0
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
