; Greets over the serial port at 9600 baud (11.0592 MHz), then sends back
; every byte it receives, lower-case letters in upper case.
TMOD    .equ    89h
TH1     .equ    8Dh
TL1     .equ    8Bh
SCON    .equ    98h
SBUF    .equ    99h
TR1     .equ    8Eh
TI      .equ    99h
RI      .equ    98h

        .org    0000h
        mov     TMOD,#20h       ; timer 1 reloads
        mov     TH1,#0FDh
        mov     TL1,#0FDh
        mov     SCON,#50h       ; mode 1, receiver on
        setb    TR1
        mov     dptr,#hello
greet:  clr     a
        movc    a,@a+dptr
        jz      echo
        acall   send
        inc     dptr
        sjmp    greet

echo:   jnb     RI,$
        clr     RI
        mov     a,SBUF
        cjne    a,#'a',$+3
        jc      same
        cjne    a,#'z'+1,$+3
        jnc     same
        add     a,#0E0h         ; minus 20h
same:   acall   send
        sjmp    echo

send:   mov     SBUF,a
        jnb     TI,$
        clr     TI
        ret

hello:  .db     "hello",13,10,0
        .end
