; Sends at 9600 baud, waiting in JNB TI,$, then waits in SJMP $ while the
; serial interrupt sends on.
TMOD    .equ    89h
TH1     .equ    8Dh
TR1     .equ    8Eh
SCON    .equ    98h
SBUF    .equ    99h
TI      .equ    99h
IE      .equ    0A8h

        .org    0000h
        sjmp    start
        .org    0023h
        clr     TI
        inc     r5
        mov     SBUF,r5
        reti
start:  mov     TMOD,#20h
        mov     TH1,#0FDh
        setb    TR1
        mov     SCON,#40h
        mov     SBUF,a
        jnb     TI,$
        mov     IE,#90h
        sjmp    $
        .end
