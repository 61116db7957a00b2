#!/usr/bin/env bash
# Prepares a print queue for the printer tests: CUPS with one queue, "dravina-test", that
# prints to /dev/null. Best effort: the tests skip with a message where it cannot be made.
set -uo pipefail
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if ! command -v lpadmin >/dev/null || ! [ -x /usr/sbin/cupsd ]; then
  $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    cups-daemon cups-client >/dev/null || { echo "CUPS could not be installed"; exit 0; }
fi
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  # FileDevice lets a queue print to file:///dev/null.
  grep -q '^FileDevice Yes' /etc/cups/cups-files.conf 2>/dev/null || echo 'FileDevice Yes' | $SUDO tee -a /etc/cups/cups-files.conf >/dev/null
  $SUDO /usr/sbin/cupsd || { echo "cupsd could not start"; exit 0; }
  for _ in $(seq 1 50); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
fi
lpstat -p dravina-test >/dev/null 2>&1 || $SUDO lpadmin -p dravina-test -E -v file:///dev/null -m raw 2>/dev/null \
  || $SUDO lpadmin -p dravina-test -E -v file:///dev/null || echo "the queue could not be made"
lpstat -p dravina-test 2>/dev/null || true
