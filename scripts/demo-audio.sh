#!/usr/bin/env bash
# An audio CD played through the driver: a short CUE/BIN disc of generated
# tones with a catalogue number, its table of contents as the driver builds
# it from the lead-in, then a play, a pause and a resume with the head's
# position at each step. Virtual time moves only with `wait`. What the
# drive's line output gave over the session is kept as a WAV file.
set -euo pipefail
cd "$(dirname "$0")/.."
sim=${CDROM_SIM:-build/tools/cdrom-sim}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wav=${CDROM_DEMO_WAV:-scratch/demo-audio.wav}
mkdir -p "$(dirname "$wav")"

# Three tracks of 16-bit stereo at 44.1 kHz, little-endian, as a BIN holds
# them; a two-second pregap of silence before tracks 2 and 3.
tone() { sox -n -r 44100 -c 2 -b 16 -e signed-integer -L -t raw - synth "$1" sine "$2" vol 0.3; }
silence() { sox -n -r 44100 -c 2 -b 16 -e signed-integer -L -t raw - trim 0 "$1"; }
{
  tone 12 440
  silence 2
  tone 8 554
  silence 2
  tone 10 659
} >"$work/tones.bin"

cat >"$work/tones.cue" <<'CUE'
CATALOG 4006381333931
FILE "tones.bin" BINARY
  TRACK 01 AUDIO
    INDEX 01 00:00:00
  TRACK 02 AUDIO
    INDEX 00 00:12:00
    INDEX 01 00:14:00
  TRACK 03 AUDIO
    INDEX 00 00:22:00
    INDEX 01 00:24:00
CUE

echo "== An audio disc of three generated tones (catalogue number 4006381333931)"
"$sim" --echo --disc "$work/tones.cue" --audio-out "$wav" <<'CMDS'
toc
upc
play 2
wait 3
pause
wait 5
status
resume
wait 2
stop
status
CMDS

seconds=$(soxi -D "$wav")
echo
echo "== The drive's line output over that session: $(realpath "$wav")"
echo "   ${seconds%.*} s of 44.1 kHz 16-bit stereo, the pause as silence (any audio player plays it)"
