; OTHERCDX.COM: stays resident answering int 2Fh 1500h with one CD-ROM
; drive from D:, as another CD-ROM extension program would; every other
; call goes on to the handler before it.
        cpu     186
        org     100h

start:  jmp     install
old:    dd      0
handler:
        cmp     ax, 1500h
        jne     .chain
        mov     bx, 1
        mov     cx, 3
        iret
.chain: jmp     far [cs:old]
install:
        mov     ax, 352Fh
        int     21h
        mov     [old], bx
        mov     [old+2], es
        mov     ax, 252Fh
        mov     dx, handler
        int     21h
        mov     dx, 20h                 ; 512 bytes: the PSP and this
        mov     ax, 3100h
        int     21h
