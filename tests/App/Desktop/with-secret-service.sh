#!/bin/sh
# Runs a command inside a private D-Bus session with an unlocked, headless Secret Service
# (gnome-keyring-daemon) in a throw-away home, and tells it so through
# MERVANE_SECRET_SERVICE. Without the tools or a service the command still runs, without
# the variable, so a keychain test skips instead of reaching the user's keyring.
set -u
if ! command -v dbus-run-session >/dev/null 2>&1 || ! command -v gnome-keyring-daemon >/dev/null 2>&1; then
    exec "$@"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run" XDG_DATA_HOME="$scratch/home/.local/share"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
dbus-run-session -- sh -c '
    printf "test-password" | gnome-keyring-daemon --foreground --unlock --components=secrets \
        >/dev/null 2>&1 &
    keyring=$!
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
            grep -q "boolean true"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then break; fi
        sleep 0.05
    done
    if [ "$tries" -le 100 ]; then export MERVANE_SECRET_SERVICE=1; fi
    "$@"
    status=$?
    kill "$keyring" 2>/dev/null
    exit "$status"
' sh "$@"
