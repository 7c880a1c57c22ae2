; ED instructions end to end: NEG, 16-bit arithmetic with carry, pair
; loads and stores, I, digit rotates, block moves and compares, ports and
; returns. "A F" pairs show A and the documented flags.
        org 100h
        ld sp,stack

        call label
        db 'neg $'
        ld a,01h
        neg
        call showaf
        ld a,80h
        neg
        call showaf
        xor a
        neg
        call showaf
        call newline

        call label
        db 'hl $'
        or a
        ld hl,0000h
        ld bc,0001h
        sbc hl,bc
        call showhl
        scf
        ld hl,8000h
        ld de,0000h
        sbc hl,de
        call showhl
        or a
        ld hl,7fffh
        ld bc,0001h
        adc hl,bc
        call showhl
        scf
        ld hl,0ffffh
        ld de,0000h
        adc hl,de
        call showhl
        ld hl,1234h
        ld sp,hl
        ld sp,stack
        ld (word),hl
        ld de,(word)
        ex de,hl
        call hex16
        call space
        ld bc,5678h
        ld (word),bc
        ld hl,(word)
        call hex16
        call newline

        call label
        db 'ir $'
        ld a,5ah
        ld i,a
        xor a
        ld a,i
        call hex8
        call space
        ld hl,byte
        ld (hl),34h
        ld a,12h
        rrd
        call showaf
        ld a,(hl)
        call hex8
        call space
        ld (hl),34h
        ld a,12h
        rld
        call showaf
        ld a,(hl)
        call hex8
        call newline

        call label
        db 'block $'
        ld hl,source
        ld de,dest
        ld bc,5
        ldir
        push af
        ld a,(dest+4)
        call hex8
        call space
        pop af
        call showaf
        ld hl,source+4
        ld de,dest+9
        ld bc,5
        lddr
        ld a,(dest+5)
        call hex8
        call space
        ld hl,source
        ld bc,5
        ld a,33h
        cpir
        call showaf
        ld a,c                  ; 2 left
        call hex8
        call space
        ld hl,source
        ld bc,1
        ld a,11h
        cpi
        call showaf
        ld hl,source+4
        ld bc,5
        ld a,0eeh
        cpdr
        call showaf
        ld a,c
        call hex8
        call space
        ld hl,source
        ld de,dest
        ld bc,2
        ldi
        call showaf
        ldd
        call showaf
        call newline

        call label
        db 'io $'
        ld c,10h
        ld a,0a5h
        out (c),a
        in a,(c)                ; nothing answers: the port's latch, 00H
        call showaf
        ld hl,dest
        ld b,3
        inir
        call showz
        ld a,b
        call hex8
        call space
        ld hl,source
        ld b,2
        otir
        call showz
        ld hl,source
        ld b,2
        outi
        call showz
        call sub1
        call hex8
        call space
        call sub2
        call hex8
        call newline
        ret

sub1:   ld a,0a1h
        retn
sub2:   ld a,0a2h
        reti

; "HL F": HL and the documented flags.
showhl: push af
        push hl
        call hex16
        call space
        push af
        pop hl
        ld a,l
        and 0d7h
        call hex8
        call space
        pop hl
        pop af
        ret

byte:   db 0
word:   dw 0
source: db 11h, 22h, 33h, 44h, 55h
dest:   ds 10

        include "print.inc"

        ds 64
stack:
