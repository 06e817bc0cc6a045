; The real-mode stub of a 32-bit protected-mode DOS program of ours: the MZ
; header, the start-up checks, the memory the program takes from DOS, the
; descriptor tables, the switch between the modes for every real-mode call,
; DOS's critical-error interrupt and the way out. The program image (linked
; by pmode/program.ld at STUB_BYTES) follows the stub in the file.
;
; The load module sits at segment L (the PSP's segment + 10h), its first byte
; at linear B = L * 16. Every protected-mode selector but the two 16-bit ones
; has base B and a 4 GB limit, so one offset names the same byte in the stub,
; in the image and (below B, by wrapping around 4 GB) in the first megabyte.
;
;   B + 0           this stub: code, GDT, IDT, data (STUB_BYTES at most)
;   B + STUB_BYTES  the image: its header, code, data, then its bss
;   (aligned)       the protected-mode stack (the image's header says how big)
;   (aligned)       the real-mode stack, RM_STACK_BYTES
;   (aligned)       the transfer buffer below 1 MB, TRANSFER_BYTES
;   (aligned)       the heap arena, as much of heap_max as DOS has, at least heap_min
;
; Protected mode runs with interrupts off. Each real-mode call turns them on
; while it is in real mode, where the BIOS's and DOS's handlers take the
; timer tick and the keyboard as they would for a real-mode program.
;
; Build: nasm -f bin -DIMAGE='"image.bin"' stub.asm -o PROGRAM.EXE

bits 16

%ifndef IMAGE
%error "IMAGE must name the program image (nasm -DIMAGE='\"file\"')"
%endif

STUB_BYTES      equ 0x1000
RM_STACK_BYTES  equ 0x800
RM_NESTED_BYTES equ 0x200      ; what an outer real-mode call keeps of the real-mode stack
TRANSFER_BYTES  equ 0x8000
IMAGE_MAGIC     equ 0x32334D50 ; "PM32"
EXCEPTIONS      equ 32

SEL_CODE32      equ 0x08
SEL_DATA32      equ 0x10
SEL_CODE16      equ 0x18
SEL_DATA16      equ 0x20

; Error levels of the stub's own failures (pmode/real_call.h names them).
LEVEL_EXCEPTION equ 255
LEVEL_NO_386    equ 254
LEVEL_V86       equ 253
LEVEL_MEMORY    equ 252
LEVEL_BAD_IMAGE equ 251

; The image's header (pmode/runtime/image_header.h), at STUB_BYTES.
struc image_header
  .magic:    resd 1
  .entry:    resd 1
  .load_end: resd 1
  .bss_end:  resd 1
  .stack:    resd 1
  .heap_max: resd 1
  .heap_min: resd 1
endstruc

; pmode::RealRegisters (pmode/real_call.h).
struc regs
  .eax:   resd 1
  .ebx:   resd 1
  .ecx:   resd 1
  .edx:   resd 1
  .esi:   resd 1
  .edi:   resd 1
  .ebp:   resd 1
  .ds:    resw 1
  .es:    resw 1
  .flags: resw 1
  .pad:   resw 1
endstruc

; Real mode, interrupts off: the tables loaded (again: a BIOS call may have
; loaded its own) and PE set; the next instruction is the far jump into a
; protected-mode code segment.
%macro GO_UP 0
  o32 lgdt [cs:gdtr]
  o32 lidt [cs:pm_idtr]
  mov eax, cr0
  or al, 1
  mov cr0, eax
%endmacro

; 16-bit protected mode: every segment register given real mode's limits
; and PE cleared; the next instruction is the far jump into real mode.
%macro GO_DOWN 0
  mov ax, SEL_DATA16
  mov ds, ax
  mov es, ax
  mov fs, ax
  mov gs, ax
  mov ss, ax
  mov eax, cr0
  and al, 0xFE
  mov cr0, eax
%endmacro

; 32-bit protected mode: the flat data segment in every data segment register.
%macro FLAT_DATA 0
  mov ax, SEL_DATA32
  mov ds, ax
  mov es, ax
  mov fs, ax
  mov gs, ax
  mov ss, ax
%endmacro

; Back from real mode, interrupts off, to 32-bit code at the local label %1,
; on the stack of the protected-mode call under way (pm_esp).
%macro UP_TO_CALL 1
  GO_UP
  jmp dword SEL_CODE32:%1
bits 32
%1:
  FLAT_DATA
  mov esp, [pm_esp]
%endmacro

; From 16-bit protected mode down to real mode at %1, in the stub's own
; segment: the far jump's segment word, %2, is filled in at start-up.
%macro DOWN_TO 2
  GO_DOWN
  db 0xEA                      ; jmp far %2:%1
  dw %1
%2: dw 0
%endmacro

; ---------------------------------------------------------------- MZ header
section mz start=0 vstart=0
  db 'MZ'
  dw FILE_BYTES % 512                ; bytes in the last page
  dw (FILE_BYTES + 511) / 512        ; pages
  dw 0                               ; relocations: none
  dw 2                               ; header paragraphs
  dw 0                               ; minimum extra paragraphs: the stub asks itself
  dw 0xFFFF                          ; maximum: all, shrunk at start
  dw 0                               ; SS (relative to the load module)
  dw boot_stack_top                  ; SP
  dw 0                               ; checksum
  dw start                           ; IP
  dw 0                               ; CS
  dw 0x1C                            ; relocation table offset
  dw 0                               ; overlay
  times 32 - ($ - $$) db 0

section stub follows=mz vstart=0

; ---------------------------------------------------------------- start-up
cpu 8086
start:
  mov ax, cs
  mov ds, ax
  mov [psp_seg], es
  ; An 8086 keeps FLAGS bits 12-15 set, a 286 in real mode keeps them clear.
  pushf
  pop ax
  and ax, 0x0FFF
  push ax
  popf
  pushf
  pop ax
  and ax, 0xF000
  cmp ax, 0xF000
  je .no_386
  or ax, 0x7000
  push ax
  popf
  pushf
  pop ax
  test ax, 0x7000
  jnz .is_386
.no_386:
  mov dx, msg_no_386
  mov al, LEVEL_NO_386
  jmp fail
cpu 386
.is_386:
  ; Before anything changes: under a memory manager the processor already
  ; runs in protected mode, with DOS in a virtual 8086 machine of its own.
  smsw ax
  test al, 1
  jz .real_mode
  mov dx, msg_v86
  mov al, LEVEL_V86
  jmp fail
.real_mode:
  mov [load_seg], cs
  xor eax, eax
  mov ax, cs
  shl eax, 4
  mov [base_linear], eax

  ; The image's header.
  mov si, STUB_BYTES
  cmp dword [si + image_header.magic], IMAGE_MAGIC
  je .image_ok
  mov dx, msg_bad_image
  mov al, LEVEL_BAD_IMAGE
  jmp fail
.image_ok:
  ; The layout after the image: stacks, transfer buffer, heap.
  mov eax, [si + image_header.bss_end]
  add eax, 15
  and eax, ~15
  add eax, [si + image_header.stack]
  add eax, 15
  and eax, ~15
  mov [pm_stack_top], eax
  mov ebx, eax
  shr ebx, 4
  add bx, [load_seg]
  mov [rm_stack_seg], bx
  add eax, RM_STACK_BYTES
  mov ebx, eax
  shr ebx, 4
  add bx, [load_seg]
  mov [transfer_seg], bx
  add eax, TRANSFER_BYTES
  mov [heap_start], eax

  ; What to keep of the block DOS gave: from the PSP to the heap's end.
  ; The most first; if DOS has less, whatever it has down to heap_min.
  mov ecx, [si + image_header.heap_max]
  call paragraphs_to         ; EBX = paragraphs from the PSP to heap_start + ECX
  cmp ebx, 0xFFFF
  jbe .ask
  mov ebx, 0xFFFF
.ask:
  mov es, [psp_seg]
  mov ah, 0x4A
  int 0x21
  jnc .kept
  ; BX: the most DOS has.
  movzx eax, bx
  mov ecx, [si + image_header.heap_min]
  push eax
  call paragraphs_to
  pop eax
  cmp eax, ebx
  jb .no_memory
  mov ebx, eax
  mov es, [psp_seg]
  mov ah, 0x4A
  int 0x21
  jnc .kept
.no_memory:
  mov dx, msg_memory
  mov al, LEVEL_MEMORY
  jmp fail
.kept:
  ; EBX paragraphs from the PSP: the heap ends where the block ends.
  movzx ebx, bx
  mov [dos_paragraphs], ebx
  movzx eax, word [psp_seg]
  add eax, ebx
  shl eax, 4
  sub eax, [base_linear]
  mov [heap_end], eax
  mov ecx, [si + image_header.entry]
  mov [image_entry], ecx

  ; The real-mode stack from here on.
  cli
  mov ss, [rm_stack_seg]
  mov sp, RM_STACK_BYTES
  sti
  mov word [rm_sp_next], RM_STACK_BYTES

  ; Descriptor bases.
  mov eax, [base_linear]
  mov di, gdt + SEL_CODE32
  call set_base
  mov di, gdt + SEL_DATA32
  call set_base
  mov di, gdt + SEL_CODE16
  call set_base
  mov di, gdt + SEL_DATA16
  call set_base
  mov eax, [base_linear]
  add eax, gdt
  mov [gdtr + 2], eax
  mov eax, [base_linear]
  add eax, idt
  mov [pm_idtr + 2], eax
  ; The far jumps back to real mode go to this segment.
  mov ax, cs
  mov [down_call_seg], ax
  mov [down_crit_seg], ax
  mov [down_exit_seg], ax

  ; DOS's Ctrl-C and critical-error interrupts: ours while the program runs.
  mov ax, 0x3523
  int 0x21
  mov [old_int23], bx
  mov [old_int23 + 2], es
  mov ax, 0x3524
  int 0x21
  mov [old_int24], bx
  mov [old_int24 + 2], es
  mov ax, 0x2523
  mov dx, rm_int23
  int 0x21
  mov ax, 0x2524
  mov dx, rm_int24
  int 0x21

  ; Up into protected mode, and into the image.
  cli
  GO_UP
  jmp dword SEL_CODE32:pm_start

; EBX = paragraphs from the PSP to heap_start + ECX (rounded up).
paragraphs_to:
  mov ebx, [heap_start]
  add ebx, ecx
  add ebx, 15
  shr ebx, 4
  movzx ecx, word [load_seg]
  add ebx, ecx
  movzx ecx, word [psp_seg]
  sub ebx, ecx
  ret

; The base EAX into the descriptor at DS:DI.
set_base:
  mov [di + 2], ax
  ror eax, 16
  mov [di + 4], al
  mov [di + 7], ah
  ror eax, 16
  ret


; DS:DX a '$'-ended message, AL the error level; nothing changed yet.
fail:
  push ax
  mov ah, 0x09
  int 0x21
  pop ax
  mov ah, 0x4C
  int 0x21

; ---------------------------------------------------------------- the real-mode call
; void realInterrupt(uint32_t number, RealRegisters* r), cdecl, from the image.
bits 32
pm_real_int:
  push ebp
  push ebx
  push esi
  push edi
  push dword [pm_esp]          ; an outer call's, when this one runs inside int 24h
  mov [pm_esp], esp
  mov eax, [esp + 24]
  mov [int_number], al
  mov esi, [esp + 28]
  mov edi, call_regs
  mov ecx, regs_size / 4
  cld
  rep movsd
  jmp SEL_CODE16:.down
bits 16
.down:
  DOWN_TO rm_call, down_call_seg
rm_call:
  mov ax, cs
  mov ds, ax
  xor ax, ax
  mov fs, ax
  mov gs, ax
  o32 lidt [rm_idtr]
  mov ss, [rm_stack_seg]
  mov sp, [rm_sp_next]
  sub word [rm_sp_next], RM_NESTED_BYTES
  xor ax, ax
  mov es, ax
  movzx bx, byte [int_number]
  shl bx, 2
  mov eax, [es:bx]
  mov [int_vector], eax
  mov ax, [call_regs + regs.ds]
  test ax, ax
  jnz .ds_given
  mov ax, [transfer_seg]
.ds_given:
  mov [call_ds], ax
  mov ax, [call_regs + regs.es]
  test ax, ax
  jnz .es_given
  mov ax, [transfer_seg]
.es_given:
  mov es, ax
  mov eax, [call_regs + regs.eax]
  mov ebx, [call_regs + regs.ebx]
  mov ecx, [call_regs + regs.ecx]
  mov edx, [call_regs + regs.edx]
  mov esi, [call_regs + regs.esi]
  mov edi, [call_regs + regs.edi]
  mov ebp, [call_regs + regs.ebp]
  mov ds, [call_ds]
  sti
  ; As INT does: FLAGS pushed, then IF and TF clear.
  pushf
  cli
  call far [cs:int_vector]
  cli
  mov [cs:call_regs + regs.eax], eax
  mov [cs:call_regs + regs.ebx], ebx
  mov [cs:call_regs + regs.ecx], ecx
  mov [cs:call_regs + regs.edx], edx
  mov [cs:call_regs + regs.esi], esi
  mov [cs:call_regs + regs.edi], edi
  mov [cs:call_regs + regs.ebp], ebp
  mov [cs:call_regs + regs.ds], ds
  mov [cs:call_regs + regs.es], es
  pushf
  pop word [cs:call_regs + regs.flags]
  mov ax, cs
  mov ds, ax
  add word [rm_sp_next], RM_NESTED_BYTES
  UP_TO_CALL .up
  mov edi, [esp + 28]
  mov esi, call_regs
  mov ecx, regs_size / 4
  cld
  rep movsd
  pop dword [pm_esp]
  pop edi
  pop esi
  pop ebx
  pop ebp
  ret

; ---------------------------------------------------------------- int 23h and int 24h
bits 16
; Ctrl-C while DOS works for the program: go on as if it had not been pressed.
rm_int23:
  iret

; DOS's critical error, met during one of the program's real-mode calls: the
; handler the program registered answers it in protected mode (none: fail).
rm_int24:
  pushad
  push ds
  push es
  push fs
  push gs
  mov [cs:crit_di], di
  mov [cs:crit_ax], ax
  mov [cs:crit_bp], bp
  mov [cs:crit_si], si
  mov [cs:crit_ss], ss
  mov [cs:crit_sp], sp
  mov byte [cs:crit_answer], 3
  cli
  UP_TO_CALL .up               ; below the frame of the call DOS is in
  and esp, ~15
  mov eax, [crit_handler]
  test eax, eax
  jz .answered
  sub esp, 16
  movzx ecx, word [crit_di]
  mov [esp], ecx
  movzx ecx, word [crit_ax]
  mov [esp + 4], ecx
  movzx ecx, word [crit_bp]
  mov [esp + 8], ecx
  movzx ecx, word [crit_si]
  mov [esp + 12], ecx
  call eax
  mov [crit_answer], al
.answered:
  jmp SEL_CODE16:.down
bits 16
.down:
  DOWN_TO crit_back, down_crit_seg
crit_back:
  o32 lidt [cs:rm_idtr]
  mov ss, [cs:crit_ss]
  mov sp, [cs:crit_sp]
  pop gs
  pop fs
  pop es
  pop ds
  popad
  mov al, [cs:crit_answer]
  iret

; ---------------------------------------------------------------- the way out
; void exit(uint32_t error_level), cdecl, from the image or an exception.
bits 32
pm_exit:
  mov eax, [esp + 4]
  mov [exit_level], al
  jmp SEL_CODE16:.down
bits 16
.down:
  DOWN_TO exit_back, down_exit_seg
exit_back:
  mov ax, cs
  mov ds, ax
  o32 lidt [rm_idtr]
  mov ss, [rm_stack_seg]
  mov sp, RM_STACK_BYTES
  sti
  push ds
  mov ax, 0x2523
  lds dx, [old_int23]
  int 0x21
  pop ds
  push ds
  mov ax, 0x2524
  lds dx, [old_int24]
  int 0x21
  pop ds
  mov al, [exit_level]
  mov ah, 0x4C
  int 0x21

; ---------------------------------------------------------------- protected mode
bits 32
pm_start:
  FLAT_DATA
  mov esp, [pm_stack_top]
  push info
  call [image_entry]
  push eax
  call pm_exit

; An exception: its number and where it happened on the console, and the
; program ends with LEVEL_EXCEPTION.
%assign n 0
%rep EXCEPTIONS
exc_ %+ n:
%if n != 8 && (n < 10 || n > 14) && n != 17
  push dword 0                 ; no error code: one in its place
%endif
  push dword n
  jmp exc_common
%assign n n + 1
%endrep

exc_common:
  mov ax, SEL_DATA32
  mov ds, ax
  mov es, ax
  mov eax, [esp]
  mov edi, exc_text_number
  mov ecx, 2
  call hex_digits
  mov eax, [esp + 12]
  mov edi, exc_text_cs
  mov ecx, 4
  call hex_digits
  mov eax, [esp + 8]
  mov edi, exc_text_eip
  mov ecx, 8
  call hex_digits
  mov ax, SEL_DATA32
  mov ss, ax
  mov esp, [pm_stack_top]
  mov dword [pm_esp], 0
  mov word [rm_sp_next], RM_STACK_BYTES
  mov ax, [load_seg]
  mov [exc_regs + regs.ds], ax
  push exc_regs
  push dword 0x21
  call pm_real_int
  push dword LEVEL_EXCEPTION
  call pm_exit

; EAX's low ECX hex digits at EDI.
hex_digits:
  mov edx, eax
  add edi, ecx
.next:
  dec edi
  mov al, dl
  and al, 15
  add al, '0'
  cmp al, '9'
  jbe .digit
  add al, 'A' - '9' - 1
.digit:
  mov [edi], al
  shr edx, 4
  loop .next
  ret

; ---------------------------------------------------------------- tables and data
align 8
gdt:
  dq 0
  ; 08: 32-bit code, base B, 4 GB
  dw 0xFFFF, 0
  db 0, 0x9A, 0xCF, 0
  ; 10: 32-bit data, base B, 4 GB
  dw 0xFFFF, 0
  db 0, 0x92, 0xCF, 0
  ; 18: 16-bit code, base B, 64 KB: the way back to real mode
  dw 0xFFFF, 0
  db 0, 0x9A, 0x00, 0
  ; 20: 16-bit data, base B, 64 KB: real mode's limits for every segment register
  dw 0xFFFF, 0
  db 0, 0x92, 0x00, 0
gdt_end:

align 8
idt:
%assign n 0
%rep EXCEPTIONS
  dw exc_ %+ n, SEL_CODE32
  db 0, 0x8E                   ; present, ring 0, 32-bit interrupt gate
  dw 0
%assign n n + 1
%endrep
idt_end:

gdtr:     dw gdt_end - gdt - 1
          dd 0
pm_idtr:  dw idt_end - idt - 1
          dd 0
rm_idtr:  dw 0x3FF
          dd 0

; What the image is given (pmode/runtime/stub_info.h).
align 4
info:
  dd 1                         ; version
  dd pm_real_int
  dd pm_exit
base_linear:    dd 0
psp_seg:        dw 0, 0
transfer_seg:   dw 0, 0
heap_start:     dd 0
heap_end:       dd 0
crit_handler:   dd 0
pm_stack_top:   dd 0
dos_paragraphs: dd 0

image_entry:    dd 0
pm_esp:         dd 0
int_vector:     dd 0
old_int23:      dd 0
old_int24:      dd 0
load_seg:       dw 0
rm_stack_seg:   dw 0
rm_sp_next:     dw 0
call_ds:        dw 0
crit_di:        dw 0
crit_ax:        dw 0
crit_bp:        dw 0
crit_si:        dw 0
crit_ss:        dw 0
crit_sp:        dw 0
int_number:     db 0
crit_answer:    db 0
exit_level:     db 0

align 4
call_regs: times regs_size db 0
exc_regs:
  dd 0x4000, 2, exc_text_end - exc_text, exc_text, 0, 0, 0
  dw 0, 0, 0, 0

exc_text:        db "Exception "
exc_text_number: db "00 at "
exc_text_cs:     db "0000:"
exc_text_eip:    db "00000000", 13, 10
exc_text_end:

msg_no_386:    db "This program needs an 80386 or later processor.", 13, 10, '$'
msg_v86:       db "This program cannot start: the processor is in virtual 8086 mode, as a memory", 13, 10
               db "manager (EMM386 or another) puts it. Start DOS without the memory manager", 13, 10
               db "(press F5 at start-up, or take it out of CONFIG.SYS) and run the program again.", 13, 10, '$'
msg_memory:    db "Not enough memory to run this program.", 13, 10, '$'
msg_bad_image: db "This program's file is damaged.", 13, 10, '$'

align 2
boot_stack: times 256 db 0
boot_stack_top:

%if $ - $$ > STUB_BYTES
%error "the stub outgrew STUB_BYTES"
%endif
  times STUB_BYTES - ($ - $$) db 0
  incbin IMAGE
load_end:

FILE_BYTES equ 32 + (load_end - $$)
