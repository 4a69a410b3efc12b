; Timers 0 and 1 in modes 0, 1 and 2 with their interrupts, timer 1 at the
; high priority, while the main loop reads the counts into 40h-6Fh, changes
; timer 0's mode, stops and starts timer 1 and requests an interrupt itself.
TMOD    .equ    89h
TCON    .equ    88h
TL0     .equ    8Ah
TL1     .equ    8Bh
TH0     .equ    8Ch
TH1     .equ    8Dh
IE      .equ    0A8h
IP      .equ    0B8h
TF1     .equ    8Fh
TR1     .equ    8Eh
TF0     .equ    8Dh
TR0     .equ    8Ch
ACC     .equ    0E0h
PSW     .equ    0D0h

        .org    0000h
        ljmp    start
        .org    000Bh
        ljmp    timer0
        .org    001Bh
        ljmp    timer1

        .org    0030h
start:  mov     TMOD,#10h       ; timer 0 mode 0, timer 1 mode 1
        mov     TH0,#0F0h
        mov     TL0,#00h
        mov     TH1,#0FEh
        mov     TL1,#00h
        mov     IP,#08h
        mov     IE,#8Ah
        setb    TR0
        setb    TR1
        mov     r0,#40h
loop:   mov     a,TL0
        mov     @r0,a
        inc     r0
        mov     a,TH1
        mov     @r0,a
        inc     r0
        cjne    r0,#70h,skip
        mov     r0,#40h
skip:   djnz    r7,loop
        inc     r6
        mov     a,r6
        anl     a,#03h
        jnz     notTwo
        mov     TMOD,#12h       ; timer 0 reloads 80h
        mov     TH0,#80h
        sjmp    loop
notTwo: cjne    a,#1,notOne
        mov     TMOD,#11h
        sjmp    loop
notOne: cjne    a,#2,other
        mov     TMOD,#10h
        sjmp    loop
other:  clr     TR1
        mov     TL1,#0F0h
        setb    TF0
        setb    TR1
        orl     TCON,#00h
        sjmp    loop

timer0: push    ACC
        push    PSW
        inc     30h
        jbc     TF1,both
        mov     a,TL1
        mov     34h,a
        pop     PSW
        pop     ACC
        reti
both:   inc     31h
        pop     PSW
        pop     ACC
        reti

timer1: mov     TH1,#0FEh
        inc     32h
        mov     33h,TL0
        reti
        .end
