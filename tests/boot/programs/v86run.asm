; V86RUN.COM: runs a DOS program with the processor in virtual 8086 mode,
; as a memory manager such as EMM386 leaves it, so that a test can see what
; a program does there. A monitor of a few lines: protected mode at ring 0
; with a TSS (its I/O bitmap lets every port through) and an interrupt table
; of 32-bit gates open to ring 3; DOS, the BIOS and the program run in V86
; mode with IOPL 3. Every interrupt (software, hardware, exception) is
; reflected into the real-mode vector table as the processor would take it
; in real mode, but a HLT, which faults in V86 mode, is passed over, and the
; monitor's own vector E0h takes the processor back to real mode for good.
; Vector 0Dh is the general protection fault here, never IRQ 5.
;
;   V86RUN PROGRAM.EXE [ARGUMENTS]
;
; Ends with the program's error level; 99 when DOS could not start it, 98
; after a protection fault in V86 mode other than a HLT.
        cpu     386
        bits    16
        org     100h

SEL_CODE32      equ 08h
SEL_FLAT        equ 10h
SEL_DATA32      equ 18h
SEL_TSS         equ 20h
SEL_CODE16      equ 28h
SEL_DATA16      equ 30h
LEAVE_VECTOR    equ 0E0h
KEEP_PARAGRAPHS equ 0800h               ; 32 KB for all of this
STUB_BYTES      equ 10                  ; push dword n; jmp near entry
V86_FLAGS       equ 23202h              ; VM, IOPL 3, IF, and bit 1
TSS_BYTES       equ 104

start:  mov     sp, stack_top
        mov     ah, 4Ah                 ; ES = our PSP: keep 32 KB, the rest for the program
        mov     bx, KEEP_PARAGRAPHS
        int     21h
        mov     si, 81h
.blank: lodsb
        cmp     al, ' '
        je      .blank
        cmp     al, 9
        je      .blank
        cmp     al, 13
        je      usage
        mov     di, program
.name:  stosb
        lodsb
        cmp     al, ' '
        je      .named
        cmp     al, 9
        je      .named
        cmp     al, 13
        jne     .name
.named: mov     byte [di], 0
        dec     si                      ; the tail from the blank (or CR) on
        mov     di, tail + 1
        xor     cx, cx
.copy:  lodsb
        stosb
        cmp     al, 13
        je      .copied
        inc     cx
        jmp     .copy
.copied:
        mov     [tail], cl
        mov     [param_tail + 2], cs
        mov     [param_fcb1 + 2], cs
        mov     [param_fcb2 + 2], cs
        mov     [real_cs], cs
        mov     [back_seg], cs

        ; The tables' bases: everything at our segment but the flat selector.
        xor     eax, eax
        mov     ax, cs
        shl     eax, 4
        mov     di, gdt + SEL_CODE32
        call    set_base
        mov     di, gdt + SEL_DATA32
        call    set_base
        mov     di, gdt + SEL_CODE16
        call    set_base
        mov     di, gdt + SEL_DATA16
        call    set_base
        mov     ebx, eax
        add     eax, tss
        mov     di, gdt + SEL_TSS
        call    set_base
        mov     eax, ebx
        add     eax, gdt
        mov     [gdtr + 2], eax
        mov     eax, ebx
        add     eax, idt
        mov     [idtr + 2], eax
        mov     di, idt
        mov     bx, stubs
        mov     cx, 256
.gate:  mov     [di], bx
        mov     word [di + 2], SEL_CODE32
        mov     word [di + 4], 0EE00h   ; present, DPL 3, 32-bit interrupt gate
        mov     word [di + 6], 0
        add     di, 8
        add     bx, STUB_BYTES
        loop    .gate
        mov     dword [tss + 4], monitor_stack_top
        mov     word [tss + 8], SEL_DATA32
        mov     word [tss + 102], iomap - tss

        cli
        o32 lgdt [gdtr]
        o32 lidt [idtr]
        mov     eax, cr0
        or      al, 1
        mov     cr0, eax
        jmp     dword SEL_CODE32:monitor_start

usage:  mov     dx, msg_usage
        mov     ah, 9
        int     21h
        mov     ax, 4C63h
        int     21h

; The base EAX into the descriptor at DI.
set_base:
        mov     [di + 2], ax
        ror     eax, 16
        mov     [di + 4], al
        mov     [di + 7], ah
        ror     eax, 16
        ret

; In V86 mode from here: the program run as DOS runs it, its error level
; kept, and back to real mode.
v86_start:
        mov     dx, program
        mov     bx, param_block
        mov     ax, 4B00h
        int     21h
        jc      .failed
        mov     ah, 4Dh
        int     21h
        mov     [level], al
        int     LEAVE_VECTOR
.failed:
        mov     byte [level], 99
        int     LEAVE_VECTOR

        bits    32
monitor_start:
        mov     ax, SEL_DATA32
        mov     ds, ax
        mov     es, ax
        mov     ss, ax
        mov     esp, monitor_stack_top
        mov     ax, SEL_TSS
        ltr     ax
        movzx   eax, word [real_cs]
        push    eax                     ; GS
        push    eax                     ; FS
        push    eax                     ; DS
        push    eax                     ; ES
        push    eax                     ; SS
        push    dword stack_top         ; ESP
        push    dword V86_FLAGS
        push    eax                     ; CS
        push    dword v86_start         ; EIP
        iretd

stubs:
%assign n 0
%rep 256
        push    strict dword n
        jmp     strict near entry
%assign n n + 1
%endrep

; Ring 0, on the TSS's stack: pushad, the vector, (0Dh: the error code),
; then the V86 frame: EIP, CS, EFLAGS, ESP, SS, ES, DS, FS, GS.
entry:  pushad
        mov     ax, SEL_DATA32
        mov     ds, ax
        mov     ax, SEL_FLAT
        mov     es, ax
        mov     ebp, esp
        mov     ecx, [ebp + 32]
        cmp     ecx, 0Dh
        jne     .reflect
        movzx   eax, word [ebp + 44]    ; CS:IP of the faulting instruction
        shl     eax, 4
        movzx   ebx, word [ebp + 40]
        add     eax, ebx
        cmp     byte [es:eax], 0F4h
        jne     .fault
        inc     word [ebp + 40]         ; a HLT: passed over
        popad
        add     esp, 8
        iretd
.fault: mov     byte [level], 98
        jmp     leave
.reflect:
        cmp     ecx, LEAVE_VECTOR
        je      leave
        ; As real mode takes it: FLAGS, CS, IP on the V86 stack, IF and TF
        ; off, CS:IP from the vector table.
        movzx   eax, word [ebp + 52]
        shl     eax, 4
        movzx   ebx, word [ebp + 48]
        sub     bx, 6
        mov     [ebp + 48], bx
        add     eax, ebx
        mov     dx, [ebp + 44]
        mov     [es:eax + 4], dx
        mov     dx, [ebp + 40]
        mov     [es:eax + 2], dx
        mov     dx, [ebp + 36]
        mov     [es:eax], dx
        mov     edx, [es:ecx * 4]
        movzx   ebx, dx
        mov     [ebp + 36], ebx
        shr     edx, 16
        mov     [ebp + 40], edx
        and     dword [ebp + 44], ~300h
        popad
        add     esp, 4
        iretd

leave:  jmp     SEL_CODE16:leave16
        bits    16
leave16:
        mov     ax, SEL_DATA16
        mov     ds, ax
        mov     es, ax
        mov     fs, ax
        mov     gs, ax
        mov     ss, ax
        mov     eax, cr0
        and     al, 0FEh
        mov     cr0, eax
        db      0EAh                    ; jmp far back_seg:real_again
        dw      real_again
back_seg:
        dw      0
real_again:
        mov     ax, cs
        mov     ds, ax
        mov     es, ax
        mov     ss, ax
        mov     sp, stack_top
        o32 lidt [real_idtr]
        sti
        cmp     byte [level], 99
        jne     .done
        mov     dx, msg_cannot
        mov     ah, 9
        int     21h
.done:  mov     al, [level]
        mov     ah, 4Ch
        int     21h

align 8
gdt:    dq      0
        dw      0FFFFh, 0               ; 08: 32-bit code, ring 0, our segment
        db      0, 9Ah, 0CFh, 0
        dw      0FFFFh, 0               ; 10: 32-bit data, flat
        db      0, 92h, 0CFh, 0
        dw      0FFFFh, 0               ; 18: 32-bit data, our segment
        db      0, 92h, 0CFh, 0
        dw      TSS_BYTES + 8192, 0     ; 20: 32-bit TSS with the I/O bitmap and its end byte
        db      0, 89h, 0, 0
        dw      0FFFFh, 0               ; 28: 16-bit code, our segment: the way back
        db      0, 9Ah, 0, 0
        dw      0FFFFh, 0               ; 30: 16-bit data with real mode's limits
        db      0, 92h, 0, 0
gdt_end:
gdtr:   dw      gdt_end - gdt - 1
        dd      0
idtr:   dw      256 * 8 - 1
        dd      0
real_idtr:
        dw      3FFh
        dd      0

param_block:
        dw      0                       ; our environment
param_tail:
        dw      tail, 0
param_fcb1:
        dw      5Ch, 0
param_fcb2:
        dw      6Ch, 0

real_cs: dw     0
level:  db      0
msg_usage:  db  "usage: V86RUN PROGRAM.EXE [ARGUMENTS]", 13, 10, '$'
msg_cannot: db  "V86RUN: DOS could not start the program", 13, 10, '$'
program: times 80 db 0
tail:   times 130 db 0

align 8
idt:    times 256 * 8 db 0
align 4
tss:    times TSS_BYTES db 0
iomap:  times 8192 db 0
        db      0FFh
align 4
        times   1024 db 0
monitor_stack_top:
        times   2048 db 0
stack_top:
