; Prints a line and halts with interrupts disabled: the run must end with
; an error instead of running for ever.
        org 100h
        di
        ld e,'x'
        ld c,2
        call 5
        halt
