#!/usr/bin/env bash
# The driver on the simulated PC: loaded from a DEVICE= line, its start-up
# report, and a few requests with their status words; then discs are read
# and played where those demos are present.
set -euo pipefail
cd "$(dirname "$0")/.."
sim=build/tools/cdrom-sim

echo "== The driver loaded with DEVICE=C:\\CDROM\\VEL001.SYS /D:KORVEX1 /P:300 /V (the drive is empty)"
"$sim" --echo --line 'C:\CDROM\VEL001.SYS /D:KORVEX1 /P:300 /V' <<'CMDS'
request 0D
ioctl-in 00 00000000
ioctl-in 06 00000000
request 81
request 00
CMDS

if [ -f build/driver/VEL001.SYS ]; then
  echo
  echo "== The same requests to the DOS driver file build/driver/VEL001.SYS, on an emulated real-mode x86"
  "$sim" --echo --binary build/driver/VEL001.SYS --line 'C:\CDROM\VEL001.SYS /D:KORVEX1 /P:300 /V' <<'CMDS'
request 0D
ioctl-in 00 00000000
ioctl-in 06 00000000
request 81
request 00
CMDS
fi

echo
echo "== The same card jumpered for indexed access (second layout); the protocol traced"
"$sim" --echo --mode P2 --line 'C:\CDROM\VEL001.SYS /P:300 /V' <<'CMDS'
trace on
ioctl-in 06 00000000
CMDS

echo
echo "== No card in the machine: the driver reports it and does not stay resident (as it should)"
if "$sim" --no-card 2>/dev/null; then
  echo "(unexpected: the driver stayed without a card)"
else
  echo "(cdrom-sim ends with status 1 here: no driver to send requests to, which is what this part shows)"
fi

for more in scripts/demo-read.sh scripts/demo-audio.sh; do
  if [ -x "$more" ]; then
    echo
    "$more"
  fi
done
