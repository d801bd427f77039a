#!/bin/sh
# Runs the keyring-refusal test against a real Secret Service whose keyring is locked:
# gnome-keyring-daemon started without a password, in a private session bus and a
# temporary HOME, with no display for its unlock prompt, so every write is refused.
set -eu
test_binary=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home ZV_EXPECT_NO_KEYRING=1 ZV_KEEP_HOME=1 exec dbus-run-session -- sh -c '
  gnome-keyring-daemon --components=secrets >/dev/null 2>&1
  exec "$0" --gtest_filter=Keyring.WithoutASecretServiceEveryCallFailsWithAReason' "$test_binary"
