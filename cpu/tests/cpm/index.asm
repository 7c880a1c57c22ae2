; DD and FD instructions end to end: IX and IY loads, the stack, indexed
; arithmetic, the index halves, and the DD CB / FD CB rotates, BIT, RES and
; SET with their register-copy forms. "A F" pairs show A and the documented
; flags.
        org 100h
        ld sp,stack

        call label
        db 'load $'
        ld ix,table
        ld iy,table+4
        ld a,(ix+1)
        call hex8
        ld a,(iy-1)
        call hex8
        call space
        ld (ix+2),0abh
        ld b,(iy-2)
        ld a,b
        call hex8
        call space
        ld hl,1234h
        ld (ix+0),l
        ld (ix+1),h
        ld l,(ix+1)
        ld h,(ix+0)
        call hex16
        call space
        ld (word),ix
        ld hl,(word)
        call hex16
        call space
        ld iy,(word)
        push iy
        pop hl
        call hex16
        call space
        ld hl,0beefh
        push hl
        ld ix,0cafeh
        ex (sp),ix
        pop hl
        call hex16
        push ix
        pop hl
        call hex16
        call newline

        call label
        db 'alu $'
        ld ix,table
        ld (ix+3),7fh
        ld a,1
        add a,(ix+3)
        call showaf
        inc (ix+3)
        ld a,(ix+3)
        call showaf
        dec (ix+3)
        call showaf
        ld a,0
        cp (ix+3)
        call showaf
        ld a,0f0h
        and (ix+3)
        call showaf
        ld ix,0fffh
        ld bc,0001h
        add ix,bc
        push ix
        pop hl
        call hex16
        call space
        call showaf
        call newline

        call label
        db 'half $'
        ld ix,12ffh
        inc ixl
        push ix
        pop hl
        call hex16
        call space
        call showaf
        ld iy,7f00h
        inc iyh
        ld a,iyh
        call showaf
        ld a,iyl
        add a,ixh
        call showaf
        ld ixh,a
        ld ixl,ixh
        push ix
        pop hl
        call hex16
        call newline

        call label
        db 'bits $'
        ld iy,table
        ld (iy+5),80h
        rlc (iy+5)
        ld a,(iy+5)
        call showaf
        ld (iy+5),01h
        rrc (iy+5)
        ld a,(iy+5)
        call showaf
        ld (iy+5),81h
        sra (iy+5)
        ld a,(iy+5)
        call showaf
        ld (iy+5),80h
        db 0fdh, 0cbh, 5, 36h    ; SLIA (IY+5)
        ld a,(iy+5)
        call showaf
        bit 0,(iy+5)
        call showz
        bit 1,(iy+5)
        call showz
        res 0,(iy+5)
        ld a,(iy+5)
        call hex8
        call space
        set 7,(iy+5)
        ld a,(iy+5)
        call hex8
        call space
        ld b,0
        db 0fdh, 0cbh, 5, 0c8h   ; SET 1,(IY+5),B
        ld a,b
        call hex8
        call space
        db 0fdh, 0cbh, 5, 38h    ; SRL (IY+5),B
        ld a,b
        call showaf
        db 0fdh, 0cbh, 5, 0bfh   ; RES 7,(IY+5),A
        call hex8
        call newline
        ret

word:   dw 0
table:  db 10h, 20h, 30h, 40h, 50h, 60h

        include "print.inc"

        ds 64
stack:
