#!/usr/bin/env bash
# The installer, full screen in this terminal, on a scratch copy of the
# bundled demo PC (it rewrites C:\CONFIG.SYS and C:\AUTOEXEC.BAT and copies
# to C:\CDROM, so the committed PC stays as it is). The scratch PC is kept
# from one run to the next, so that an install can be followed by an
# Upgrade of the lines it wrote; --fresh starts again on a new copy. With
# --dos FLOPPY.IMG (or DOS_BOOT_FLOPPY set to a DOS boot floppy image) the
# installed PC then starts under that real DOS as well.
#   scripts/demo-install.sh [--fresh] [--dos FLOPPY.IMG] [A:\INSTALL.EXE]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${INSTALL_PROGRAM:-build/install/install}
if [ ! -x "$program" ]; then
  echo "$program is not built: run ./run demo install, or cmake --build build --target install_program" >&2
  exit 1
fi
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
  # The driver file the installer copies: the built VEL001.SYS over the
  # placeholder, when it has been built.
  driver_file=${DRIVER_FILE:-build/driver/VEL001.SYS}
  if [ -f "$driver_file" ]; then
    cp "$driver_file" "$scratch/floppy/VEL001.SYS"
  fi
  # The extension program's place on the distribution disk: our own DOS
  # program, which reaches the drive through the driver as that program
  # does and says what it is (it gives no drive letter).
  cdinfo_file=${CDINFO_FILE:-build/cdinfo/CDINFO.COM}
  if [ -f "$cdinfo_file" ]; then
    cp "$cdinfo_file" "$scratch/floppy/MSCDEX.EXE"
  fi
  echo "A fresh copy of the demo PC is in $scratch (floppy A: and hard disk C:)."
else
  echo "The demo PC in $scratch is the one of the last run; --fresh starts again on a new copy."
fi

# C: as it was before this run, to show what the installer changed.
before=$(mktemp -d)
trap 'rm -rf "$before"' EXIT
cp -r "$scratch/hdd/." "$before/"

status=0
"$program" --pc "$scratch/pc.toml" "$@" || status=$?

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
