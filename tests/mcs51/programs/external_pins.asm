; The program drives its own P3 pins: INT0 falling edges (edge mode), INT1
; held low (level mode) until its handler has run three times, timer 0
; gated by INT0, timer 1 counting falling edges on T1, and for a while
; timer 0 counting edges on T0.
TMOD    .equ    89h
TCON    .equ    88h
TL0     .equ    8Ah
TL1     .equ    8Bh
TH0     .equ    8Ch
IE      .equ    0A8h
IT0     .equ    88h
TR0     .equ    8Ch
TR1     .equ    8Eh
INT0    .equ    0B2h
INT1    .equ    0B3h
T0      .equ    0B4h
T1      .equ    0B5h
ACC     .equ    0E0h

        .org    0000h
        ljmp    start
        .org    0003h
        inc     30h
        reti
        .org    0013h
        ljmp    int1

        .org    0030h
start:  mov     TMOD,#59h       ; timer 1 counts T1, timer 0 gated, 16 bits
        setb    IT0
        mov     IE,#85h
        setb    TR0
        setb    TR1
loop:   clr     INT0
        nop
        nop
        setb    INT0
        cpl     T1
        cpl     T1
        mov     a,TL0
        mov     40h,a
        mov     a,TL1
        mov     41h,a
        inc     r7
        mov     a,r7
        anl     a,#0Fh
        jnz     notLow
        clr     INT1            ; requests until the handler lets go
notLow: mov     a,r7
        anl     a,#3Fh
        jnz     loop
        xrl     TMOD,#04h       ; timer 0: timer or counter in turn
        cpl     T0
        cpl     T0
        cpl     T0
        mov     a,TL0
        mov     42h,a
        sjmp    loop

int1:   push    ACC
        inc     31h
        mov     a,31h
        anl     a,#03h
        jnz     keep
        setb    INT1
keep:   pop     ACC
        reti
        .end
