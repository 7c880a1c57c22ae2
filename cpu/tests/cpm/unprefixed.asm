; Unprefixed instructions end to end: each line names a group and prints
; results as hex ("A F" pairs show A and the documented flags).
        org 100h
        ld sp,stack

        call label
        db 'alu $'
        ld a,7fh
        add a,1
        call showaf
        ld a,0ffh
        ld b,1
        add a,b
        call showaf
        scf
        ld a,80h
        adc a,80h
        call showaf
        ld a,0
        sub 1
        call showaf
        ld a,80h
        ld c,1
        sbc a,c
        call showaf
        ld a,0
        cp 1
        call showaf
        ld a,0f0h
        and 0fh
        call showaf
        ld a,5ah
        xor 0ffh
        call showaf
        ld a,1
        or 2
        call showaf
        call newline

        call label
        db 'incdec $'
        ld b,0ffh
        inc b
        ld a,b
        call showaf
        ld d,80h
        dec d
        ld a,d
        call showaf
        ld hl,byte
        inc (hl)
        ld a,(hl)
        call showaf
        dec (hl)
        dec (hl)
        ld a,(hl)
        call showaf
        ld hl,0ffffh
        inc hl
        call hex16
        call space
        ld de,1000h
        dec de
        ex de,hl
        call hex16
        call space
        ld hl,0fffh
        ld bc,1
        add hl,bc
        push af
        call hex16
        pop af
        call space
        call showaf
        call newline

        call label
        db 'daa $'
        ld a,15h
        add a,27h
        daa
        call showaf
        ld a,42h
        sub 15h
        daa
        call showaf
        ld a,99h
        add a,99h
        daa
        call showaf
        ld a,90h
        add a,90h
        daa
        call showaf
        call newline

        call label
        db 'acc $'
        ld a,81h
        rlca
        call showaf
        ld a,01h
        rrca
        call showaf
        or a
        ld a,80h
        rla
        call showaf
        scf
        ld a,01h
        rra
        call showaf
        ld a,3ch
        cpl
        call showaf
        scf
        ccf
        call showaf
        call newline

        call label
        db 'flow $'
        ld b,5
        xor a
loop:   add a,b
        djnz loop
        call hex8               ; 5+4+3+2+1 = 0FH
        call space
        ld hl,0
        ld de,3
        ld b,4
mul:    add hl,de               ; 4 * 3 by repeated addition
        dec b
        jr nz,mul
        call hex16
        call space
        call sub1
        call hex8               ; sub1 returns 5AH
        call space
        xor a
        call z,sub1
        call hex8
        call space
        ld a,1
        or a
        call z,sub2             ; not taken
        call hex8
        call space
        ld hl,target
        jp (hl)
        db 0ffh                 ; never run
target: ld a,77h
        call hex8
        call newline

        call label
        db 'stack $'
        ld bc,1234h
        ld de,5678h
        push bc
        push de
        pop bc
        pop de
        ld h,b
        ld l,c
        call hex16
        call space
        ex de,hl
        call hex16
        call space
        ld hl,0abcdh
        push hl
        ld hl,1111h
        ex (sp),hl
        call hex16
        call space
        pop hl
        call hex16
        call space
        ld a,12h
        ld bc,0ffffh
        exx
        ld bc,2222h
        exx
        ld h,b
        ld l,c
        call hex16
        call space
        ex af,af'
        ld a,34h
        ex af,af'
        call hex8
        call newline
        ret

sub1:   ld a,5ah
        ret
sub2:   ld a,0eeh
        ret

byte:   db 0ffh

        include "print.inc"

        ds 64
stack:
