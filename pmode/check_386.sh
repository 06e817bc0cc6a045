#!/bin/sh
# Fails when the linked image holds an instruction that an 80386 (with a
# 387 for floating point) cannot run: later processors' additions, and MMX
# and SSE. Usage: check_386.sh OBJDUMP IMAGE.elf
objdump=$1
image=$2
found=$("$objdump" -d --no-show-raw-insn "$image" | grep -E '^ +[0-9a-f]+:' |
  awk '{ print $2 }' |
  grep -E -x '(cmov[a-z]*|bswap|cmpxchg[a-z0-9]*|xadd[a-z]*|invd|wbinvd|invlpg|rdtsc[p]?|cpuid|rdmsr|wrmsr|rdpmc|sysenter|sysexit|syscall|fu?comip?|fcmov[a-z]*|fisttp[a-z]*|(v|p)?[a-z]*(ps|pd|ss|sd|dq|xmm)|emms|movd|movq|pause|lfence|sfence|mfence|prefetch[a-z0-9]*|clflush|pmovmskb|p(add|sub|cmp|and|or|xor|unpck|ack|mull|shuf|sll|srl|sra|max|min|avg)[a-z]*)' |
  sort | uniq -c)
if [ -n "$found" ]; then
  echo "$image: instructions an 80386 lacks:" >&2
  echo "$found" >&2
  exit 1
fi
