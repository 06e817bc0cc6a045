; FREEMEM.COM: prints DOS's largest free memory block in paragraphs, four
; hex digits, after giving back all of its own block but the first 512
; bytes, so that two runs show what a program kept resident in between.
        cpu     186
        org     100h

start:  mov     sp, 200h                ; the stack inside what is kept
        mov     ah, 4Ah                 ; shrink the program's block (ES = PSP)
        mov     bx, 20h
        int     21h
        mov     ah, 48h                 ; ask for everything: fails, BX = the largest block
        mov     bx, 0FFFFh
        int     21h
        mov     cx, 4
.digit: rol     bx, 4
        mov     dl, bl
        and     dl, 0Fh
        add     dl, '0'
        cmp     dl, '9'
        jbe     .put
        add     dl, 7
.put:   mov     ah, 02h
        int     21h
        loop    .digit
        mov     ax, 4C00h
        int     21h
