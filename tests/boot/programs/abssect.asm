; ABSSECT.COM R|W DRIVE SECTOR COUNT: an absolute sector read (int 2Fh
; 1508h) or write (1509h) of COUNT sectors (1 or 2) from SECTOR on the
; CD-ROM drive DRIVE through the CD-ROM extension. The buffer holds 'W's
; before the call. Prints "error XXXX" (AX) when the carry comes back set,
; else the first seven bytes of each sector in the buffer, "|" between.
        cpu     186
        org     100h

start:  mov     si, 81h
        call    blanks
        lodsb
        and     al, 0DFh
        mov     byte [function], 08h
        cmp     al, 'R'
        je      .drive
        mov     byte [function], 09h
.drive: call    blanks
        lodsb
        and     al, 0DFh
        sub     al, 'A'
        mov     [drive], al
        call    blanks
        call    decimal
        mov     [sector], bx
        call    blanks
        call    decimal
        mov     [count], bx
        mov     di, buffer
        mov     cx, 4096
        mov     al, 'W'
        rep     stosb
        mov     ah, 15h
        mov     al, [function]
        mov     bx, buffer              ; ES = DS = CS
        mov     cx, [drive]
        xor     si, si
        mov     di, [sector]
        mov     dx, [count]
        int     2Fh
        jnc     .shown
        mov     dx, msg_error
        call    text
        call    hex4
        jmp     .end
.shown: mov     si, buffer
        mov     cx, [count]
.sect:  push    cx
        push    si
        mov     cx, 7
.byte:  lodsb
        call    hex2
        mov     dl, ' '
        call    char
        loop    .byte
        pop     si
        add     si, 2048
        pop     cx
        cmp     cx, 1
        je      .end
        mov     dl, '|'
        call    char
        mov     dl, ' '
        call    char
        loop    .sect
.end:   mov     ax, 4C00h
        int     21h

%include "text.inc"

msg_error: db   'error $'
function:  db   0
drive:     dw   0
sector:    dw   0
count:     dw   0
buffer:
