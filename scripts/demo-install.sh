#!/usr/bin/env bash
# The installer, full screen in this terminal, on a scratch copy of the
# bundled demo PC (it rewrites C:\CONFIG.SYS and C:\AUTOEXEC.BAT and copies
# to C:\CDROM, so the committed PC stays as it is), whose A: is the
# distribution disk the build makes (build/dist/floppy). The scratch PC's C:
# is kept from one run to the next, so that an install can be followed by an
# Upgrade of the lines it wrote; --fresh starts again on a new copy. With
# --dos FLOPPY.IMG (or DOS_BOOT_FLOPPY set to a DOS boot floppy image) the
# installed PC then starts under that real DOS as well; and when the disk
# carries INSTALL.EXE, the installer itself runs there first, as the DOS
# program it is, typed at that DOS's C:\> prompt.
#   scripts/demo-install.sh [--fresh] [--dos FLOPPY.IMG] [A:\INSTALL.EXE]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${INSTALL_PROGRAM:-build/install/install}
if [ ! -x "$program" ]; then
  echo "$program is not built: run ./run demo install, or cmake --build build --target install_program" >&2
  exit 1
fi
dist_floppy=${DIST_FLOPPY:-build/dist/floppy}
if [ ! -f "$dist_floppy/INSTALL.DAT" ]; then
  echo "$dist_floppy is not built: run ./run demo install, or cmake --build build --target dist" >&2
  exit 1
fi
boot=${DOS_BOOT:-build/tools/dos-boot}
scratch=scratch/demo-pc
fresh=false
dos_floppy=${DOS_BOOT_FLOPPY:-}
while [ $# -gt 0 ]; do
  case "$1" in
    --fresh) fresh=true; shift ;;
    --dos)
      [ $# -ge 2 ] || { echo "--dos needs a DOS boot floppy image" >&2; exit 2; }
      [ -f "$2" ] || { echo "--dos $2: no such file" >&2; exit 2; }
      dos_floppy=$2; shift 2 ;;
    *) break ;;
  esac
done
if $fresh; then
  rm -rf "$scratch"
fi
if [ ! -d "$scratch" ]; then
  mkdir -p scratch
  cp -r install/demo "$scratch"
  echo "A fresh copy of the demo PC is in $scratch (floppy A: and hard disk C:)."
else
  echo "The demo PC in $scratch is the one of the last run; --fresh starts again on a new copy."
fi
# A: is the distribution disk as this build made it, at every run.
rm -rf "$scratch/floppy"
cp -r "$dist_floppy" "$scratch/floppy"

# C: as it was before this run, to show what the installer changed.
before=$(mktemp -d)
trap 'rm -rf "$before"' EXIT
cp -r "$scratch/hdd/." "$before/"

status=0
if [ -n "$dos_floppy" ] && [ -f "$scratch/floppy/INSTALL.EXE" ]; then
  # INSTALL.EXE under the real DOS kernel and shell, from the C:\> prompt.
  echo
  echo "== The demo PC starts under the DOS of ${dos_floppy##*/}"
  if [ -t 0 ]; then
    # DOS's screen takes the whole terminal, so this is said before it starts.
    echo "   At its C:\> prompt type A:\INSTALL (the distribution disk is in A:) to start"
    echo "   the installer; Ctrl-D ends the PC."
    read -r -p "   Press Enter to start the PC. " _
  fi
  "$boot" --dos "$dos_floppy" --pc "$scratch/pc.toml" || status=$?
else
  "$program" --pc "$scratch/pc.toml" "$@" || status=$?
fi

hdd=$scratch/hdd
# A system file's lines that this run added or changed, CR LF shown as plain lines.
new_lines() {
  local now=$hdd/$1 was=$before/$1
  [ -f "$now" ] || { echo "    ($1 is missing)"; return; }
  local added
  # Lines as text: without CR, and the last one ended, so that a line
  # that only gained its line end is no new line.
  added=$(diff --unchanged-line-format= --old-line-format= --new-line-format='%L' \
            <(tr -d '\r' <"$was" 2>/dev/null | awk 1 || true) <(tr -d '\r' <"$now" | awk 1) || true)
  if [ -z "$added" ]; then
    echo "    (no new lines)"
  else
    sed 's/^/    /' <<<"$added"
  fi
}
echo
echo "The demo PC is in $scratch: A: is $scratch/floppy, C: is $hdd."
echo "New lines of C:\\CONFIG.SYS:"
new_lines CONFIG.SYS
echo "New lines of C:\\AUTOEXEC.BAT:"
new_lines AUTOEXEC.BAT
for backup in '~ONFIG.SY~' '~UTOEXEC.BA~'; do
  if [ -f "$hdd/$backup" ]; then echo "Backup: C:\\$backup"; fi
done
if [ -d "$hdd/CDROM" ]; then
  echo "C:\\CDROM holds: $(ls "$hdd/CDROM" | tr '\n' ' ')"
fi
echo "Run ./run demo install again to go on with this PC (an Upgrade, say), or"
echo "./run demo install --fresh to start again on a fresh copy of the demo PC."
# Then the installed PC starts as DOS would, with a demo disc in its CD-ROM drive.
if [ -x scripts/demo-boot.sh ] && [ -d "$hdd/CDROM" ]; then
  # dos-boot's exit status 3: no CD-ROM drive got a letter. A command that
  # failed at the prompt has said so there.
  boot_status=0
  scripts/demo-boot.sh "$scratch/pc.toml" || boot_status=$?
  if [ "$boot_status" -eq 3 ]; then
    echo "The demo PC did not bring up its CD-ROM drive (see above)."
  fi
  if [ -n "$dos_floppy" ]; then
    scripts/demo-boot.sh --dos "$dos_floppy" "$scratch/pc.toml" || echo "The real DOS did not reach its prompt (see above)."
  fi
fi
exit "$status"
