; Delay loops on themselves, DJNZ R7,$ and DJNZ 31h,$, while timer 0
; interrupts every 64 cycles and its handler counts in 30h.
TMOD    .equ    89h
TH0     .equ    8Ch
TR0     .equ    8Ch
IE      .equ    0A8h

        .org    0000h
        sjmp    start
        .org    000Bh
        inc     30h
        reti
start:  mov     TMOD,#02h
        mov     TH0,#0C0h
        setb    TR0
        mov     IE,#82h
again:  mov     r7,#50h
        djnz    r7,$
        mov     31h,#20h
        djnz    31h,$
        inc     r6
        sjmp    again
        .end
