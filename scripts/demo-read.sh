#!/usr/bin/env bash
# A data CD read through the driver as the DOS CD-ROM extension program
# reads it: a small ISO 9660 image made with genisoimage, its directories
# listed and a file printed by READ LONG requests alone, first by programmed
# I/O and then by DMA on channel 5; then a raw sector, a seek and a prefetch.
set -euo pipefail
cd "$(dirname "$0")/.."
sim=${CDROM_SIM:-build/tools/cdrom-sim}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tree/DOCS"
cat >"$work/tree/README.TXT" <<'TEXT'
Welcome to the Velmora demonstration disc.
This text was read from a simulated CD-ROM, sector by sector,
through the driver's READ LONG requests.
TEXT
printf 'Installing: run INSTALL from the distribution disk.\r\n' >"$work/tree/DOCS/INSTALL.TXT"
head -c 150000 /dev/urandom >"$work/tree/DOCS/DATA.BIN"
genisoimage -quiet -V VELMORA_DEMO -o "$work/demo.iso" "$work/tree"

echo "== A data disc made with genisoimage ($(($(stat -c %s "$work/demo.iso") / 2048)) sectors), listed and read by programmed I/O"
"$sim" --echo --disc "$work/demo.iso" --line 'C:\CDROM\VEL001.SYS /D:KORVEX1 /X:S /V' <<'CMDS'
ls /
ls /DOCS
cat /README.TXT
CMDS

echo
echo "== The same disc by DMA on channel 5; the file's bytes compared with the image's"
"$sim" --disc "$work/demo.iso" --line 'C:\CDROM\VEL001.SYS /D:KORVEX1 /X:5' \
  cat /DOCS/DATA.BIN --out "$work/data.out" >/dev/null
if cmp -s "$work/data.out" "$work/tree/DOCS/DATA.BIN"; then
  echo "DATA.BIN: 150000 bytes, identical to the file put on the disc"
else
  echo "DATA.BIN differs from the file put on the disc" >&2
  exit 1
fi

echo
echo "== A raw sector (the primary volume descriptor), a seek in Red Book form and a prefetch"
"$sim" --disc "$work/demo.iso" <<CMDS | tail -n 3
read 16 1 raw --out $work/pvd.raw
seek 00:02:80 redbook
prefetch 20 4
CMDS
echo "sector 16, raw: sync field, header 00:02:16 Mode 1, then the descriptor (type 1, CD001):"
head -c 22 "$work/pvd.raw" | od -An -tx1
