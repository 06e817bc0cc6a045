; SEEKEND.COM PATH N: opens PATH for reading, sharing with everyone (so that
; DOS asks a redirector to seek from the end, as the file may change
; size), seeks to N bytes before its end (int 21h 4202h), and reads four
; bytes there. Prints "at XXXXXXXX read N: HH HH ..", the position DOS
; answered and what was read; a failing call prints "error XXXX", AX.
        cpu     186
        org     100h

start:  mov     si, 81h
        call    blanks
        mov     dx, si                  ; the path, ended by a blank or CR
.path:  lodsb
        cmp     al, ' '
        ja      .path
        mov     byte [si-1], 0
        call    blanks
        call    decimal                 ; N
        mov     ax, 3D40h               ; read access, deny none
        int     21h
        jc      error
        mov     [handle], ax
        neg     bx                      ; CX:DX = -N
        mov     dx, bx
        sbb     cx, cx
        mov     bx, [handle]
        mov     ax, 4202h
        int     21h
        jc      error
        push    ax
        push    dx
        mov     dx, msg_at
        call    text
        pop     ax
        call    hex4
        pop     ax
        call    hex4
        mov     ah, 3Fh
        mov     bx, [handle]
        mov     cx, 4
        mov     dx, bytes
        int     21h
        jc      error
        mov     cx, ax
        mov     dx, msg_read
        call    text
        mov     dl, cl
        add     dl, '0'
        call    char
        mov     dl, ':'
        call    char
        mov     si, bytes
        jcxz    .done
.byte:  mov     dl, ' '
        call    char
        lodsb
        call    hex2
        loop    .byte
.done:  mov     ax, 4C00h
        int     21h

error:  push    ax
        mov     dx, msg_error
        call    text
        pop     ax
        call    hex4
        mov     ax, 4C01h
        int     21h

%include "text.inc"

msg_at:    db  'at $'
msg_read:  db  ' read $'
msg_error: db  'error $'
handle: dw      0
bytes:  times 4 db 0
