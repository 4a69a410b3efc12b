; Timer 2 of the 8052 in turn: auto-reload with its interrupt, reload and
; capture on T2EX edges, counting up and down by T2EX with DCEN, counting
; edges on T2, and as the baud-rate generator for sending and receiving.
T2CON   .equ    0C8h
T2MOD   .equ    0C9h
RCAP2L  .equ    0CAh
RCAP2H  .equ    0CBh
TL2     .equ    0CCh
TH2     .equ    0CDh
SCON    .equ    98h
SBUF    .equ    99h
IE      .equ    0A8h
TF2     .equ    0CFh
EXF2    .equ    0CEh
TR2     .equ    0CAh
T2      .equ    90h
T2EX    .equ    91h
RI      .equ    98h
TI      .equ    99h
ACC     .equ    0E0h

        .org    0000h
        ljmp    start
        .org    0023h
        ljmp    serial
        .org    002Bh
        ljmp    timer2

        .org    0040h
start:  mov     RCAP2H,#0FFh
        mov     RCAP2L,#00h
        mov     TH2,#0FFh
        mov     TL2,#0F0h
        mov     IE,#0A0h
        setb    TR2
        mov     r7,#0
reload: mov     a,TL2
        mov     40h,a
        djnz    r7,reload
        orl     T2CON,#08h      ; EXEN2: reload on T2EX edges
        clr     T2EX
        setb    T2EX
        mov     41h,TL2
        orl     T2CON,#01h      ; capture instead
        mov     r7,#20
capture:
        clr     T2EX
        setb    T2EX
        mov     42h,RCAP2L
        mov     43h,RCAP2H
        djnz    r7,capture
        mov     T2CON,#04h      ; reload again, without EXEN2
        mov     RCAP2H,#0FEh
        mov     T2MOD,#01h      ; DCEN
        mov     r7,#0
updown: mov     a,r7
        anl     a,#3Fh
        jnz     same
        cpl     T2EX            ; direction
same:   mov     44h,TL2
        mov     45h,TH2
        mov     46h,T2CON
        djnz    r7,updown
        setb    T2EX
        mov     T2MOD,#00h
        mov     T2CON,#06h      ; count T2 edges
        mov     r7,#50
edges:  cpl     T2
        mov     47h,TL2
        djnz    r7,edges
        mov     T2CON,#00h
        mov     RCAP2H,#0FFh
        mov     RCAP2L,#0DCh    ; 9600 baud
        mov     TH2,#0FFh
        mov     TL2,#0DCh
        mov     SCON,#50h
        mov     T2CON,#34h      ; RCLK, TCLK, TR2
        mov     IE,#90h
        mov     r1,#50h
        mov     dptr,#text
send:   clr     a
        movc    a,@a+dptr
        jz      listen
        mov     SBUF,a
        inc     dptr
        mov     a,TL2
        mov     48h,a
wait:   jnb     00h,wait
        clr     00h
        sjmp    send
listen: sjmp    listen

timer2: push    ACC
        jbc     TF2,over
        clr     EXF2
        inc     31h
        pop     ACC
        reti
over:   inc     30h
        pop     ACC
        reti

serial: jbc     TI,txd
        clr     RI
        mov     @r1,SBUF
        inc     r1
        reti
txd:    setb    00h
        reti

text:   .db     "8052",0
        .end
