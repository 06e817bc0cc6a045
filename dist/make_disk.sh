#!/usr/bin/env bash
# The distribution disk from its files: FOLDER gets exactly these files, and
# IMAGE (when given) a 1.44 MB FAT12 floppy image holding them in this order.
# Every file, and the image's volume label, carries the release date, and
# the volume serial number is fixed, so that the same files always give the
# same image, byte for byte, whenever and wherever it is made.
#   make_disk.sh FOLDER IMAGE|- LABEL SERIAL 'YYYY-MM-DD HH:MM:SS' FILE...
set -euo pipefail
if [ $# -lt 6 ]; then
  echo "usage: make_disk.sh FOLDER IMAGE|- LABEL SERIAL 'YYYY-MM-DD HH:MM:SS' FILE..." >&2
  exit 2
fi
folder=$1 image=$2 label=$3 serial=$4 release=$5
shift 5
# The release date in UTC, whatever this computer's zone: DOS keeps local
# times, and the disk's are the same everywhere.
export TZ=UTC
epoch=$(date -d "$release" +%s)
# mtools dates the volume label from this instead of the clock.
export SOURCE_DATE_EPOCH=$epoch

rm -rf "$folder"
mkdir -p "$folder"
names=()
for file in "$@"; do
  name=$(basename "$file")
  cp "$file" "$folder/$name"
  chmod 644 "$folder/$name"
  touch -d "@$epoch" "$folder/$name"
  names+=("$name")
done

[ "$image" = - ] && exit 0
# Made beside its place and renamed, so that a failure leaves no image that
# looks whole.
part=$image.part
rm -f "$part"
trap 'rm -f "$part"' EXIT
mformat -i "$part" -C -f 1440 -v "$label" -N "$serial" ::
for name in "${names[@]}"; do
  mcopy -i "$part" -m "$folder/$name" "::$name"
done
mv "$part" "$image"
