;==============================================================
; board.asm - move generator and board printer of a small
; chess program, written for a cross assembler: names keep
; their case, offsets from IX and IY are table equates, and
; most routines are called before they are defined.
;==============================================================
#INCLUDE board.inc

                ORG     0100H

;--------------------------------------------------------------
; entry: set up the stack and the board, then the main loop
;--------------------------------------------------------------
Start:          JP      Init

                DB      "BOARD 1.3",0
Version:        DW      0103H
BuildDate:      DB      24,06,19
BannerPtr:      DW      BannerText
TablePtrs:      DW      KnightSteps,KingSteps,BishopSteps,RookSteps
                DW      PieceTable,MoveList

Init:           LD      SP,StackTop
                DI
                IM      1
                CALL    ClearBoard
                CALL    SetupPieces
                LD      HL,BannerText
                CALL    PrintStr
                XOR     A
                LD      (MoveCount),A
                LD      (SideToMove),A
                OUT     (LEDPORT),A
                EI

MainLoop:       CALL    GenMoves
                LD      A,(MoveCount)
                OR      A
                JR      Z,NoMoves
                CALL    PrintMoves
                CALL    PrintBoard
                LD      A,(SideToMove)
                XOR     BLACK
                LD      (SideToMove),A
                CALL    FlipPawnDir
                LD      HL,Turns
                INC     (HL)
                LD      A,(HL)
                CP      40
                JR      C,MainLoop
                JP      Finished

NoMoves:        LD      HL,MateText
                CALL    PrintStr
Finished:       LD      HL,ByeText
                CALL    PrintStr
                HALT
Stop:           JR      Stop

;--------------------------------------------------------------
; ClearBoard: every square of the 0x88 board to KIND_NONE, the
; off-board half to OFFBOARD
;--------------------------------------------------------------
ClearBoard:     LD      HL,BoardBuf
                LD      B,128
                LD      C,0
cb_loop:        LD      A,C
                AND     OFFBOARD
                JR      Z,cb_empty
                LD      A,OFFBOARD
                JR      cb_store
cb_empty:       LD      A,KIND_NONE
cb_store:       LD      (HL),A
                INC     HL
                INC     C
                DJNZ    cb_loop
                LD      IY,BoardMiddle
                LD      (IY+SCRATCH),0
                LD      (IY+BOARD),KIND_NONE
                LD      (IY+BOARDEND),KIND_NONE
                RET

;--------------------------------------------------------------
; SetupPieces: copy the start table into the piece records and
; put each piece on its square
;--------------------------------------------------------------
SetupPieces:    LD      HL,StartTable
                LD      DE,PieceTable
                LD      BC,MAXPIECES*PC_SIZE
                LDIR
                LD      IX,PieceTable
                LD      B,MAXPIECES
sp_loop:        LD      A,(IX+PC_KIND)
                OR      A
                JR      Z,sp_next
                LD      E,(IX+PC_SQUARE)
                LD      D,0
                LD      HL,BoardBuf
                ADD     HL,DE
                OR      (IX+PC_SIDE)
                LD      (HL),A
                LD      (IX+PC_MOVED),0
sp_next:        LD      DE,PC_SIZE
                ADD     IX,DE
                DJNZ    sp_loop
                RET

;--------------------------------------------------------------
; GenMoves: the pseudo-legal moves of the side to move into
; MoveList, two bytes a move (from, to)
;--------------------------------------------------------------
GenMoves:       XOR     A
                LD      (MoveCount),A
                LD      HL,MoveList
                LD      (MovePtr),HL
                LD      IX,PieceTable
                LD      B,MAXPIECES
gm_piece:       PUSH    BC
                LD      A,(IX+PC_KIND)
                OR      A
                JR      Z,gm_next
                LD      A,(SideToMove)
                CP      (IX+PC_SIDE)
                JR      NZ,gm_next
                LD      A,(IX+PC_KIND)
                CP      KIND_PAWN
                JR      NZ,gm_notPawn
                CALL    PawnMoves
                JR      gm_next
gm_notPawn:     CP      KIND_KNIGHT
                JR      NZ,gm_notKnight
                LD      HL,KnightSteps
                CALL    StepMoves
                JR      gm_next
gm_notKnight:   CP      KIND_KING
                JR      NZ,gm_slider
                LD      HL,KingSteps
                CALL    StepMoves
                JR      gm_next
gm_slider:      CP      KIND_BISHOP
                LD      HL,BishopSteps
                JR      Z,gm_slide
                CP      KIND_ROOK
                LD      HL,RookSteps
                JR      Z,gm_slide
                LD      HL,KingSteps            ; the queen moves as both
gm_slide:       CALL    SlideMoves
gm_next:        LD      DE,PC_SIZE
                ADD     IX,DE
                POP     BC
                DJNZ    gm_piece
                RET

;--------------------------------------------------------------
; PawnMoves: one step forward, two from the start rank, and
; the two captures; IX = the pawn's record
;--------------------------------------------------------------
PawnMoves:      LD      C,(IX+PC_SQUARE)
                LD      A,(IX+PC_SIDE)
                OR      A
                LD      A,UP
                JR      Z,pm_white
                LD      A,DOWN
pm_white:       LD      (PawnDir),A
                ADD     A,C
                LD      D,A
                CALL    SquareFree
                JR      NZ,pm_captures
                LD      A,D
                CALL    AddMove
                LD      A,(IX+PC_MOVED)
                OR      A
                JR      NZ,pm_captures
                LD      A,(PawnDir)
                ADD     A,D
                LD      D,A
                CALL    SquareFree
                CALL    Z,AddMove
pm_captures:    LD      A,(PawnDir)
                ADD     A,C
                LD      C,A
                LD      A,LEFT
                ADD     A,C
                CALL    TryCapture
                LD      A,RIGHT
                ADD     A,C
                CALL    TryCapture
                RET

; FlipPawnDir: the other side's forward step
FlipPawnDir:    LD      A,(PawnDir)
                CP      UP
                LD      A,DOWN
                JR      Z,fp_set
                LD      A,UP
fp_set:         LD      (PawnDir),A
                RET

; TryCapture: A = square; adds the move when an enemy stands there
TryCapture:     LD      D,A
                AND     OFFBOARD
                RET     NZ
                CALL    PieceAt
                OR      A
                RET     Z
                AND     BLACK
                LD      E,A
                LD      A,(SideToMove)
                CP      E
                RET     Z
                LD      A,D
                JP      AddMove

;--------------------------------------------------------------
; StepMoves: one step in each direction of the list at HL
; (ended by 0); IX = the piece
;--------------------------------------------------------------
StepMoves:      LD      A,(HL)
                OR      A
                RET     Z
                ADD     A,(IX+PC_SQUARE)
                LD      D,A
                AND     OFFBOARD
                JR      NZ,st_next
                CALL    TargetOk
                LD      A,D
                CALL    NC,AddMove
st_next:        INC     HL
                JR      StepMoves

;--------------------------------------------------------------
; SlideMoves: as StepMoves, but each direction runs until it
; leaves the board or meets a piece
;--------------------------------------------------------------
SlideMoves:     LD      A,(HL)
                OR      A
                RET     Z
                LD      E,A
                LD      D,(IX+PC_SQUARE)
sl_ray:         LD      A,D
                ADD     A,E
                LD      D,A
                AND     OFFBOARD
                JR      NZ,sl_next
                CALL    TargetOk
                JR      C,sl_next
                PUSH    AF
                LD      A,D
                CALL    AddMove
                POP     AF
                JR      Z,sl_ray                ; empty square: go on
sl_next:        INC     HL
                JR      SlideMoves

; TargetOk: D = square; carry when an own piece stands there,
; else Z when it is empty
TargetOk:       LD      A,D
                CALL    PieceAt
                OR      A
                RET     Z
                AND     BLACK
                PUSH    BC
                LD      B,A
                LD      A,(SideToMove)
                CP      B
                POP     BC
                SCF
                RET     Z
                OR      A
                LD      A,1
                OR      A
                RET

; SquareFree: D = square; Z when it is on the board and empty
SquareFree:     LD      A,D
                AND     OFFBOARD
                JR      NZ,sf_off
                LD      A,D
                CALL    PieceAt
                OR      A
                RET
sf_off:         OR      1
                RET

; PieceAt: A = square; A = the board's byte there
PieceAt:        PUSH    HL
                PUSH    DE
                LD      E,A
                LD      D,0
                LD      HL,BoardBuf
                ADD     HL,DE
                LD      A,(HL)
                POP     DE
                POP     HL
                RET

; AddMove: A = target square, IX = the piece moved
AddMove:        PUSH    HL
                LD      HL,(MovePtr)
                LD      E,A
                LD      A,(IX+PC_SQUARE)
                LD      (HL),A
                INC     HL
                LD      (HL),E
                INC     HL
                LD      (MovePtr),HL
                LD      HL,MoveCount
                INC     (HL)
                POP     HL
                RET

;--------------------------------------------------------------
; PrintMoves: the move list as "e2e4 " pairs
;--------------------------------------------------------------
PrintMoves:     LD      A,(MoveCount)
                LD      B,A
                LD      HL,MoveList
pv_loop:        LD      A,(HL)
                CALL    PrintSquare
                INC     HL
                LD      A,(HL)
                CALL    PrintSquare
                INC     HL
                LD      A," "
                CALL    PutChar
                DJNZ    pv_loop
                JP      NewLine

; PrintSquare: A = square, printed as file letter and rank digit
PrintSquare:    PUSH    AF
                AND     07H
                ADD     A,"a"
                CALL    PutChar
                POP     AF
                RRCA
                RRCA
                RRCA
                RRCA
                AND     07H
                ADD     A,"1"
                JP      PutChar

;--------------------------------------------------------------
; PrintBoard: eight ranks, the top one first
;--------------------------------------------------------------
PrintBoard:     LD      IY,BoardMiddle
                LD      A,(IY+BOARD)            ; the first square
                LD      C,70H
pb_rank:        LD      B,8
pb_file:        LD      A,C
                CALL    PieceAt
                PUSH    HL
                AND     07H
                LD      E,A
                LD      D,0
                LD      HL,PieceChars
                ADD     HL,DE
                LD      A,(HL)
                POP     HL
                CALL    PutChar
                INC     C
                DJNZ    pb_file
                CALL    NewLine
                LD      A,C
                ADD     A,UP-8
                LD      C,A
                JP      P,pb_rank
                LD      A,(IX+PC_PREVKIND)
                LD      (LastKind),A
                LD      A,(IX+PC_PREV)
                LD      (LastSquare),A
                RET

;--------------------------------------------------------------
; console output
;--------------------------------------------------------------
PrintStr:       LD      A,(HL)
                OR      A
                RET     Z
                CALL    PutChar
                INC     HL
                JR      PrintStr

NewLine:        LD      A,0DH
                CALL    PutChar
                LD      A,0AH
PutChar:        PUSH    AF
pc_wait:        IN      A,(CONSTAT)
                BIT     0,A
                JR      Z,pc_wait
                POP     AF
                OUT     (CONDATA),A
                RET

;--------------------------------------------------------------
; tables
;--------------------------------------------------------------
KnightSteps:    DB      UP+UP+LEFT,UP+UP+RIGHT,DOWN+DOWN+LEFT
                DB      DOWN+DOWN+RIGHT,UP+LEFT+LEFT,UP+RIGHT+RIGHT
                DB      DOWN+LEFT+LEFT,DOWN+RIGHT+RIGHT,0
KingSteps:      DB      UP,DOWN,LEFT,RIGHT
BishopSteps:    DB      UPLEFT,UPRIGHT,DOWNLEFT,DOWNRIGHT,0
RookSteps:      DB      UP,DOWN,LEFT,RIGHT,0

PieceChars:     DB      ".PNBRQK?"

; start position: square, kind, side, moved, value
StartTable:     DB      04H,KIND_KING,WHITE,0,0
                DB      03H,KIND_QUEEN,WHITE,0,9
                DB      00H,KIND_ROOK,WHITE,0,5
                DB      07H,KIND_ROOK,WHITE,0,5
                DB      02H,KIND_BISHOP,WHITE,0,3
                DB      01H,KIND_KNIGHT,WHITE,0,3
                DB      14H,KIND_PAWN,WHITE,0,1
                DB      13H,KIND_PAWN,WHITE,0,1
                DB      74H,KIND_KING,BLACK,0,0
                DB      73H,KIND_QUEEN,BLACK,0,9
                DB      70H,KIND_ROOK,BLACK,0,5
                DB      77H,KIND_ROOK,BLACK,0,5
                DB      72H,KIND_BISHOP,BLACK,0,3
                DB      76H,KIND_KNIGHT,BLACK,0,3
                DB      64H,KIND_PAWN,BLACK,0,1
                DB      63H,KIND_PAWN,BLACK,0,1

BannerText:     DB      "Board 1.3 - move generator",0DH,0AH,0
MateText:       DB      "No moves left.",0DH,0AH,0
ByeText:        DB      "Bye.",0DH,0AH,0

;--------------------------------------------------------------
; variables
;--------------------------------------------------------------
SideToMove:     DB      WHITE
MoveCount:      DB      0
Turns:          DB      0
PawnDir:        DB      UP
LastKind:       DB      KIND_NONE
LastSquare:     DB      0
MovePtr:        DW      MoveList
PieceTable:     DS      MAXPIECES*PC_SIZE
MoveList:       DS      MAXMOVES*2
BoardBuf:          DS      76
BoardMiddle:    DS      52
                DS      64
StackTop:
                END
