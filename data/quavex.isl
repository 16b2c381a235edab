;; Insulation patterns, drawn along a band of width 1 (y from 0 to 1) and repeated along x every repeat length (the
;; largest x a pattern reaches). Each pattern is a header line "*NAME,description" followed by its commands, each
;; a letter, a blank or ":", then its numbers separated by blanks or commas:
;;   L x,y          a line from the current point to (x,y)
;;   A x1,y1,x2,y2  an arc from the current point through (x1,y1) to (x2,y2)
;;   R x,y          move the current point to (x,y)
;;   T a,b,         the next line is a wedge from width a to width b
;; A "," right after the last number continues with the next command; "*" or ";" (or nothing) ends the pattern.
*ZIGZAG,Soft insulation in zigzag
L 0.5,1, L 1,0
*WAVE,Soft insulation in waves
R 0,0.5, A 0.25,1,0.5,0.5, A 0.75,0,1,0.5
*LOOPS,Mineral wool
R 0,0, A 0.25,1,0.5,0, R 0.5,1, A 0.75,0,1,1
*WEDGES,Wedges of loose fill
R 0,0.5, T 0,0.2, L 1,0.5
*CROSSES,Crossed boards
L 1,1, R 0,1, L 1,0
*BOARDS,Rigid boards
R 0,0.1, L 1,0.1, R 0,0.9, L 1,0.9, R 0.5,0.1, L 0.5,0.9;
*FOIL,Foil between layers
R 0,0.5, L 0.25,0.5, R 0.5,0.5, L 0.75,0.5, R 1,0.5*
