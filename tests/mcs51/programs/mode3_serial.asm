; Timer 0 in mode 3 (TL0 with TF0, TH0 with TF1) while timer 1 gives 9600
; baud in mode 1; a text goes out and what comes in is kept at 50h-5Fh, all
; by interrupt. After each round of the text SMOD flips.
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
ACC     .equ    0E0h
sent    .equ    00h             ; bit

        .org    0000h
        ljmp    start
        .org    000Bh
        inc     30h
        reti
        .org    001Bh
        mov     TH0,#80h
        inc     31h
        reti
        .org    0023h
        ljmp    serial

        .org    0030h
start:  mov     TMOD,#23h
        mov     TH1,#0FDh
        mov     TL1,#0FDh
        mov     SCON,#50h
        mov     TL0,#00h
        mov     TH0,#80h
        mov     r1,#50h
        setb    TR0
        setb    TR1
        mov     IE,#9Ah
round:  mov     dptr,#text
next:   clr     a
        movc    a,@a+dptr
        jz      flip
        clr     sent
        mov     SBUF,a
        inc     dptr
wait:   mov     a,TL0
        mov     40h,a
        jnb     sent,wait
        sjmp    next
flip:   xrl     PCON,#80h
        sjmp    round

serial: jbc     RI,got
        jbc     TI,done
        reti
done:   setb    sent
        reti
got:    push    ACC
        mov     a,SBUF
        mov     @r1,a
        inc     r1
        cjne    r1,#60h,kept
        mov     r1,#50h
kept:   pop     ACC
        reti

text:   .db     "mode 3",0
        .end
