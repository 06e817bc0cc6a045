#!/usr/bin/env bash
# Starts a PC on which the installer has run, with a small demo disc in its
# CD-ROM drive: DOS's start-up as it would show it (CONFIG.SYS's drivers
# with VEL001.SYS's report, AUTOEXEC.BAT's CD-ROM extension program and the
# drive letter it gives, the disc's directory), then, in a terminal, the DOS
# prompt on the CD-ROM drive.
# With --dos FLOPPY.IMG the PC starts under the real DOS kernel and shell of
# that boot floppy instead, and its CONFIG.SYS and AUTOEXEC.BAT run there.
#   scripts/demo-boot.sh [--dos FLOPPY.IMG] [PC.toml]     (default: scratch/demo-pc/pc.toml)
set -euo pipefail
cd "$(dirname "$0")/.."
boot=${DOS_BOOT:-build/tools/dos-boot}
dos=()
if [ "${1:-}" = --dos ]; then
  dos=(--dos "$2")
  shift 2
fi
pc=${1:-scratch/demo-pc/pc.toml}
if [ ! -x "$boot" ]; then
  echo "$boot is not built: run ./run demo install, or cmake --build build --target dos-boot" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/DOCS"
printf 'Welcome to the Velmora demonstration disc.\r\nIt was read through VEL001.SYS on the simulated PC.\r\n' \
  >"$work/tree/README.TXT"
printf 'Installing: run INSTALL from the distribution disk.\r\n' >"$work/tree/DOCS/INSTALL.TXT"
head -c 20000 /dev/urandom >"$work/tree/DOCS/DATA.BIN"
genisoimage -quiet -V VELMORA_DEMO -o "$work/demo.iso" "$work/tree"

echo
if [ ${#dos[@]} -gt 0 ]; then
  echo "== The PC of $pc starts under the DOS of ${dos[1]}, with a demo disc in its CD-ROM drive"
  if [ -t 0 ]; then
    echo "   (type DOS commands at its prompt; Ctrl-D ends)"
    "$boot" "${dos[@]}" --pc "$pc" --disc "$work/demo.iso"
  else
    "$boot" "${dos[@]}" --pc "$pc" --disc "$work/demo.iso" </dev/null
  fi
  exit
fi
echo "== The PC of $pc starts, with a demo disc in its CD-ROM drive"
# dos-boot stands in for the CD-ROM extension program at the AUTOEXEC.BAT
# line that starts INSTALL.DAT's entry 1, whatever program that is.
entry1=$(tr -d '\r' <"$(dirname "$pc")/floppy/INSTALL.DAT" 2>/dev/null | awk 'f && n++ == 1 {print; exit} /^\[[Ff][Ii][Ll][Ee][Ss]\]/ {f = 1}' || true)
if [ -n "$entry1" ]; then
  echo "   ($entry1 is INSTALL.DAT's entry 1: at its AUTOEXEC.BAT line dos-boot gives"
  echo "    the drive its letter as the CD-ROM extension program would; --dos runs it)"
fi
if [ -t 0 ]; then
  echo "   (at the prompt: dir, type README.TXT, cd DOCS, toc, eject, close, help; exit ends)"
  "$boot" --pc "$pc" --disc "$work/demo.iso"
else
  "$boot" --pc "$pc" --disc "$work/demo.iso" </dev/null
fi
