; Timer 0 in mode 2 overflows every 200 machine cycles; its interrupt
; toggles P1.0 and counts the toggles in 30h.
TMOD    .equ    89h
TH0     .equ    8Ch
TL0     .equ    8Ah
IE      .equ    0A8h
TR0     .equ    8Ch
P1.0    .equ    90h
count   .equ    30h

        .org    0000h
        ljmp    start

        .org    000Bh
        cpl     P1.0
        inc     count
        reti

        .org    0030h
start:  mov     TMOD,#02h
        mov     TH0,#56         ; 256 - 200
        mov     TL0,#56
        mov     count,#0
        mov     IE,#82h
        setb    TR0
        sjmp    $
        .end
