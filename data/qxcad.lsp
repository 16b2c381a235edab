; Start-up LISP: qxcad loads this file into the drawing before the modules load.
;
; The factory settings of the building-design commands. A drawing that carries its own default sets (the blocks
; QXHK_DEF_TK13 and QXHK_DEF_BASE, the xrecord QXHK_DEF_GLPR13) keeps them; a new drawing takes these.
; Lengths are in metres.

; Walls, sandwich fills and the sketch design.
(setq QXHK_DEF_TK13
      '(("QXA1" . 0.0)              ; axis offset from the input line
        ("QXA2" . 0.0)
        ("QXD1" . 0.3)              ; thickness of outer walls
        ("QXD1N" . 0.15)            ; thickness of inner walls
        ("QXD2" . 0.3)
        ("QXDZ" . 0.0)
        ("QXH1" . 2.5)              ; wall height
        ("QXH2" . 2.5)
        ("QXH1A" . 2.5)
        ("QXH2A" . 2.5)
        ("QXHZ" . 0.0)
        ("QXB1" . 0.0)              ; base elevation
        ("QXB2" . 0.0)
        ("QXE1" . 0)                ; input: typed or picked points
        ("QXE3" . 1)                ; the wall centred on the input line
        ("QXZT" . 1)                ; thickness and height at the start taken from the previous segment
        ("QXZV" . 1)
        ("QXHP" . 0)                ; no top faces
        ("QXSP" . 0)                ; no bottom faces
        ("QXE5" . 1)                ; open ends closed without asking
        ("QX_050_5" . 1)            ; crossed walls joined always
        ("QX_050_6" . 3)            ; colour of a joint line
        ("QX_050_7" . 0)
        ("QX_SOLID" . 0)            ; walls drawn with their layers' patterns
        ("QX_SOLID_COLOR" . 8)      ; colour of the solid fill
        ("QX_ISOL_BORDERS" . 3)     ; insulation band: both border lines
        ("QX_ISOL_DESC" . "")
        ("QX_ISOL_WIDTH" . 0.1)
        ("QX_PACK_BORDERS" . 3)     ; packing band: both border lines
        ("QX_PACK_DESC" . "")
        ("QX_PACK_WIDTH" . 0.05)))

; Foundations: a rectangular strip 0.6 wide, its base course 0.3 high, its top edge 0.8 above its base, symmetrical.
(setq QXHK_DEF_BASE
      '(("K059_0" . 0)              ; foundation type
        ("K059_1" . 0.8)            ; height of the upper edge
        ("K059_2" . 0.0)            ; offset of the section from the drawn path
        ("K059_3" . 0.1)            ; width of the lower layer
        ("K059_4" . 0.6)            ; width at the base
        ("K059_5" . 0.3)            ; height of the base course
        ("K059_6" . 2)))            ; symmetrical section

; Arcs divided into a fixed number of segments.
(setq QXHK_DEF_GLPR13
      '(("QX_APROX_TYPE" 0)
        ("QX_APROX_NR_SEG" 10)
        ("QX_APROX_MAX_DIF" 0.1)
        ("QX_APROX_LEN_SEG" 0.5)))

(princ)
