; DOSVER.COM [M.NN]: the DOS version that the kernel reports (int 21h 30h)
; to the programs started from now on is M.NN; with no version, the
; kernel's own again. DOS 4's int 2Fh 122Fh, which the FreeDOS kernel has;
; the shell that starts this keeps the version it was started with.
        cpu     186
        org     100h

start:  mov     si, 81h
        xor     dx, dx
.blank: lodsb
        cmp     al, ' '
        je      .blank
        cmp     al, '0'
        jb      .set
        sub     al, '0'
        mov     dl, al                  ; the major version, one digit
        inc     si                      ; over the dot
.minor: lodsb
        sub     al, '0'
        jb      .set
        cmp     al, 9
        ja      .set
        xchg    al, dh                  ; DH = DH * 10 + the digit
        mov     ah, 10
        mul     ah
        add     dh, al
        jmp     .minor
.set:   mov     ax, 122Fh
        int     2Fh
        mov     ax, 4C00h
        int     21h
