; CB instructions end to end: rotates and shifts of registers and (HL),
; BIT, RES and SET. "A F" pairs show A and the documented flags.
        org 100h
        ld sp,stack

        call label
        db 'rot $'
        ld a,80h
        rlc a
        call showaf
        ld b,01h
        rrc b
        ld a,b
        call showaf
        or a
        ld c,80h
        rl c
        ld a,c
        call showaf
        scf
        ld d,02h
        rr d
        ld a,d
        call showaf
        ld hl,byte
        ld (hl),81h
        sra (hl)
        ld a,(hl)
        call showaf
        ld (hl),80h
        sla (hl)
        ld a,(hl)
        call showaf
        ld e,00h
        sll e
        ld a,e
        call showaf
        ld h,81h
        srl h
        ld a,h
        call showaf
        call newline

        call label
        db 'bit $'
        ld a,80h
        bit 7,a
        call showz
        bit 0,a
        call showz
        ld hl,byte
        ld (hl),0feh
        bit 0,(hl)
        call showz
        bit 1,(hl)
        call showz
        ld hl,byte
        ld (hl),0
        set 3,(hl)
        set 7,(hl)
        ld a,(hl)
        call hex8
        call space
        res 3,(hl)
        ld a,(hl)
        call hex8
        call space
        ld b,0ffh
        res 0,b
        res 7,b
        ld a,b
        call hex8
        call space
        ld c,0
        ld e,8
setall: dec e                   ; SET e,C for e = 7 down to 0, by
        ld a,e                  ; building the CB code in memory
        add a,a
        add a,a
        add a,a
        or 0c1h
        ld (setop+1),a
setop:  set 0,c
        inc e
        dec e
        jr nz,setall
        ld a,c
        call hex8
        call newline
        ret

byte:   db 0

        include "print.inc"

        ds 64
stack:
