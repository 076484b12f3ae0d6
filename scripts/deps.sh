#!/usr/bin/env bash
# Installs every Debian 12 package that building, testing and running Mervane needs.
# Does nothing when all are present; uses sudo when not run as root.
set -euo pipefail

packages=(
  # toolchain
  cmake g++ ninja-build pkg-config clang-format ccache
  # Qt 6 and the QML modules the views import
  qt6-base-dev qt6-declarative-dev qt6-svg-dev
  qml6-module-qtqml-workerscript qml6-module-qtquick-window qml6-module-qtquick-templates
  qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-dialogs
  qml6-module-qt-labs-folderlistmodel qml6-module-qttest qml6-module-qtquick
  # libraries
  nlohmann-json3-dev libssl-dev libgtest-dev libgmock-dev libbenchmark-dev libicu-dev
  libtesseract-dev tesseract-ocr-eng qtkeychain-qt6-dev libsecret-1-0
  libx11-dev libxcb1-dev libxcb-keysyms1-dev
  # tools the application runs, and test peers
  zip unzip coreutils trash-cli dbus xauth fonts-dejavu-core locales
  # headless desktop for window, hot key and keychain tests
  xvfb xdotool gnome-keyring imagemagick x11-apps trayer
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
