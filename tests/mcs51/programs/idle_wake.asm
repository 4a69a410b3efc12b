; Idles until timer 0 wakes it, a hundred times, then sends a byte and idles
; until the serial interrupt wakes it, then idles forty times more, woken by
; timer 0 or by the bytes coming in, and at last powers down.
TMOD    .equ    89h
TL0     .equ    8Ah
TL1     .equ    8Bh
TH0     .equ    8Ch
TH1     .equ    8Dh
SCON    .equ    98h
SBUF    .equ    99h
PCON    .equ    87h
IE      .equ    0A8h
TR0     .equ    8Ch
TR1     .equ    8Eh
RI      .equ    98h
TI      .equ    99h

        .org    0000h
        ljmp    start
        .org    000Bh
        mov     TH0,#0FEh
        inc     31h
        reti
        .org    0023h
        jbc     TI,done
        clr     RI
        mov     @r1,SBUF
        inc     r1
done:   reti

        .org    0030h
start:  mov     TMOD,#21h
        mov     TH1,#0FDh
        mov     TL1,#0FDh
        mov     SCON,#50h
        mov     TH0,#0FEh
        setb    TR0
        setb    TR1
        mov     r1,#50h
        mov     IE,#82h
sleep:  orl     PCON,#01h
        inc     30h
        mov     a,30h
        cjne    a,#100,sleep
        mov     IE,#92h
        mov     SBUF,#'!'
        orl     PCON,#01h
        mov     32h,TL1
        mov     r2,#40
listen: orl     PCON,#01h
        djnz    r2,listen
        orl     PCON,#02h
        sjmp    $
        .end
