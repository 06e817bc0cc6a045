#!/usr/bin/env bash
# The installer, full screen in this terminal, on a scratch copy of the
# bundled demo PC (it rewrites C:\CONFIG.SYS and C:\AUTOEXEC.BAT and copies
# to C:\CDROM, so the committed PC stays as it is).
#   scripts/demo-install.sh [A:\INSTALL.EXE]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${INSTALL_PROGRAM:-build/install/install}
if [ ! -x "$program" ]; then
  echo "$program is not built: run ./run demo install, or cmake --build build --target install_program" >&2
  exit 1
fi
scratch=scratch/demo-pc
rm -rf "$scratch"
mkdir -p scratch
cp -r install/demo "$scratch"
# The driver file the installer copies: the built VEL001.SYS over the
# placeholder, when it has been built.
driver_file=${DRIVER_FILE:-build/driver/VEL001.SYS}
if [ -f "$driver_file" ]; then
  cp "$driver_file" "$scratch/floppy/VEL001.SYS"
fi
echo "The demo PC is in $scratch (floppy A: and hard disk C:)."
"$program" --pc "$scratch/pc.toml" "$@"
echo "C:\\CONFIG.SYS and C:\\AUTOEXEC.BAT of the demo PC are now in $scratch/hdd."
# Then the PC starts as DOS would, with a demo disc in its CD-ROM drive.
if [ -x scripts/demo-boot.sh ]; then
  scripts/demo-boot.sh "$scratch/pc.toml" || echo "The demo PC did not bring up its CD-ROM drive (see above)."
fi
