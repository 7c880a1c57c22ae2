#!/usr/bin/env bash
# Installs every Debian package that building, running and testing needs.
# Harmless to run again: it installs only what is missing.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config
  # The LLVM linker: links the large window programs much faster.
  lld
  # The layer check (scripts/check-layers.py), which lists the files with git.
  python3 git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # The X11 connection, for the window type of the fixed dialogs under Openbox.
  libxcb1-dev
  # The toolkit's own translations: its file and print dialogs in Hungarian.
  qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  # The faces the windows ask for; the registers window's narrow one is in -extra.
  fonts-dejavu-core fonts-dejavu-extra
  # Reference tools, used by the tests only: a Z80 emulator library for
  # differential tests, assemblers and a disassembler to compare against.
  libz80ex-dev z80dasm pasmo z80asm
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
