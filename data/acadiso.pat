;; Hatch patterns in millimetres, read when MEASUREMENT is 1. The same patterns as acad.pat, 25.4 times larger.
;; Each pattern is a header line "*NAME, description" followed by its line families: angle, origin x, origin y,
;; offset along, offset across [, dash, ...] with positive dashes drawn, negative gaps and 0 a dot.
*SOLID, Solid fill
45, 0,0, 0,3.175
*ANSI31, Cut material, general use
45, 0,0, 0,3.175
*ANSI32, Steel
45, 0,0, 0,9.525
45, 4.490128,0, 0,9.525
*ANSI37, Crossed cut material
45, 0,0, 0,3.175
135, 0,0, 0,3.175
*LINE, Horizontal lines
0, 0,0, 0,3.175
*DASH, Dashed lines
0, 0,0, 3.175,3.175, 3.175,-3.175
*DASHDOT, Dash and dot lines
0, 0,0, 0,6.35, 6.35,-1.5875,0,-1.5875
*DOTS, Rows of dots
0, 0,0, 0.79375,1.5875, 0,-1.5875
*GRID, Square grid
0, 0,0, 0,6.35
90, 0,0, 0,6.35
*BRICK, Brick courses
0, 0,0, 0,6.35
90, 0,0, 6.35,6.35, 6.35,-6.35
*SQUARES, Staggered squares
0, 0,0, 3.175,3.175, 3.175,-3.175
90, 0,0, 3.175,3.175, 3.175,-3.175
*EARTH, Ground
0, 0,0, 6.35,6.35, 6.35,-6.35
0, 0,2.38125, 6.35,6.35, 6.35,-6.35
0, 0,4.7625, 6.35,6.35, 6.35,-6.35
90, 0.79375,5.55625, 6.35,6.35, 6.35,-6.35
90, 3.175,5.55625, 6.35,6.35, 6.35,-6.35
90, 5.55625,5.55625, 6.35,6.35, 6.35,-6.35
*HEX, Honeycomb
0, 0,0, 0,5.499263, 3.175,-6.35
120, 0,0, 0,5.499263, 3.175,-6.35
60, 3.175,0, 0,5.499263, 3.175,-6.35
*TRIANGLES, Triangles
60, 0,0, 3.175,5.499263, 6.35,-6.35
120, 0,0, 3.175,5.499263, 6.35,-6.35
0, -3.175,5.499263, 6.35,5.499263, 6.35,-6.35
*WOOD, Wood grain
0, 0,0, 1.5875,1.5875, 4.7625,-1.5875,1.5875,-1.5875
*BOX, Boxes
90, 0,0, 0,25.4
90, 6.35,0, 0,25.4
0, 0,0, 0,25.4, -6.35,12.7,-6.35
0, 0,6.35, 0,25.4, -6.35,12.7,-6.35
0, 0,12.7, 0,25.4, 6.35,-12.7,6.35
0, 0,19.05, 0,25.4, 6.35,-12.7,6.35
90, 12.7,0, 0,25.4, 12.7,-12.7
90, 19.05,0, 0,25.4, 12.7,-12.7
*STARS, Stars
0, 0,0, 0,12.7, 4.7625,-7.9375
60, 0,0, 0,12.7, 4.7625,-7.9375
120, 4.7625,0, 0,12.7, 4.7625,-7.9375
