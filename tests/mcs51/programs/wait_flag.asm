; Waits in JNB TF0,$ for timer 0 in mode 1, without interrupts, and counts
; the overflows in R5.
TMOD    .equ    89h
TH0     .equ    8Ch
TR0     .equ    8Ch
TF0     .equ    8Dh

        mov     TMOD,#01h
        mov     TH0,#0FFh
        setb    TR0
wait:   jnb     TF0,$
        clr     TF0
        inc     r5
        mov     TH0,#0FFh
        sjmp    wait
        .end
