; The serial port in modes 0, 2, 3 and 1 in turn, each sending four bytes and
; taking in what comes while its receiver is on; SMOD flips after every
; round of the modes. Interrupt driven; received bytes go to 50h-5Fh.
TMOD    .equ    89h
TL1     .equ    8Bh
TH1     .equ    8Dh
SCON    .equ    98h
SBUF    .equ    99h
PCON    .equ    87h
IE      .equ    0A8h
TR1     .equ    8Eh
RI      .equ    98h
TI      .equ    99h
ACC     .equ    0E0h
sent    .equ    01h             ; bit

        .org    0000h
        ljmp    start
        .org    0023h
        jbc     TI,done
        jbc     RI,got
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

        .org    0040h
start:  mov     TMOD,#20h
        mov     TH1,#0F4h       ; 2400 baud
        mov     TL1,#0F4h
        setb    TR1
        mov     r1,#50h
        mov     IE,#90h
round:  mov     a,r5
        mov     dptr,#modes
        movc    a,@a+dptr
        mov     SCON,a
        mov     r4,#4
send:   clr     sent
        mov     SBUF,r4
wait:   jnb     sent,wait
        djnz    r4,send
        mov     r3,#40
pause:  djnz    r3,pause
        inc     r5
        cjne    r5,#4,round
        mov     r5,#0
        xrl     PCON,#80h
        sjmp    round

modes:  .db     10h, 90h, 0D0h, 50h
        .end
