; KEYSHOW.COM: a full-screen DOS program as the keyboard tests need one. It
; paints the screen white on blue, then waits for keys as full-screen
; programs do: between its looks at the keyboard (int 16h 01h, or 11h with
; /E) it redraws a spinner in the top right corner, straight into the
; screen's memory and through int 10h; with /B it reads (00h, or 10h with
; /E) without looking first. Each key is written as its four hex digits
; (scan code, then character) and a blank; Esc ends the program.
        cpu     186
        org     100h

start:  mov     si, 81h                 ; the command tail's switches
        mov     cl, [80h]
        xor     ch, ch
.scan:  jcxz    .parsed
        lodsb
        and     al, 0DFh
        cmp     al, 'E'
        jne     .notE
        mov     byte [service], 10h
.notE:  cmp     al, 'B'
        jne     .notB
        mov     byte [blocking], 1
.notB:  loop    .scan
.parsed:
        mov     ax, 0600h               ; the whole screen white on blue
        mov     bh, 1Fh
        xor     cx, cx
        mov     dx, 184Fh
        int     10h
        mov     ah, 02h
        xor     bh, bh
        xor     dx, dx
        int     10h
        mov     dx, title
        mov     ah, 09h
        int     21h

main:   cmp     byte [blocking], 1
        je      read
look:   call    redraw
        mov     ah, [service]
        inc     ah                      ; 01h or 11h
        int     16h
        jz      look
read:   mov     ah, [service]           ; 00h or 10h
        int     16h
        push    ax
        call    hex4
        pop     ax
        cmp     ax, 011Bh
        jne     main
        mov     ax, 4C00h
        int     21h

; The spinner at the top right: in memory at column 79, through int 10h at 78.
redraw: inc     byte [spin]
        push    es
        mov     ax, 0B800h
        mov     es, ax
        mov     al, [spin]
        and     al, 3
        mov     bx, spinner
        xlat
        mov     [es:79*2], al
        pop     es
        mov     ah, 03h
        xor     bh, bh
        int     10h
        push    dx
        mov     ah, 02h
        mov     dx, 004Eh
        int     10h
        mov     ah, 09h
        mov     al, [spin]
        mov     bx, 001Eh
        mov     cx, 1
        int     10h
        pop     dx
        mov     ah, 02h
        xor     bh, bh
        int     10h
        ret

; AX as four hex digits and a blank, by teletype.
hex4:   mov     cx, 4
.digit: rol     ax, 4
        push    ax
        push    cx
        and     al, 0Fh
        add     al, '0'
        cmp     al, '9'
        jbe     .put
        add     al, 7
.put:   mov     ah, 0Eh
        xor     bh, bh
        int     10h
        pop     cx
        pop     ax
        loop    .digit
        mov     ax, 0E20h
        int     10h
        ret

title   db      'KEYS:', 13, 10, '$'
spinner db      '|/-\'
service db      0
blocking db     0
spin    db      0
