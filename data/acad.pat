;; Hatch patterns in drawing units (inches or metres: a spacing of about an eighth). Each pattern is a header line
;; "*NAME, description" followed by its line families: angle, origin x, origin y, offset along, offset across
;; [, dash, ...] with positive dashes drawn, negative gaps and 0 a dot.
*SOLID, Solid fill
45, 0,0, 0,.125
*ANSI31, Cut material, general use
45, 0,0, 0,.125
*ANSI32, Steel
45, 0,0, 0,.375
45, .1767767,0, 0,.375
*ANSI37, Crossed cut material
45, 0,0, 0,.125
135, 0,0, 0,.125
*LINE, Horizontal lines
0, 0,0, 0,.125
*DASH, Dashed lines
0, 0,0, .125,.125, .125,-.125
*DASHDOT, Dash and dot lines
0, 0,0, 0,.25, .25,-.0625,0,-.0625
*DOTS, Rows of dots
0, 0,0, .03125,.0625, 0,-.0625
*GRID, Square grid
0, 0,0, 0,.25
90, 0,0, 0,.25
*BRICK, Brick courses
0, 0,0, 0,.25
90, 0,0, .25,.25, .25,-.25
*SQUARES, Staggered squares
0, 0,0, .125,.125, .125,-.125
90, 0,0, .125,.125, .125,-.125
*EARTH, Ground
0, 0,0, .25,.25, .25,-.25
0, 0,.09375, .25,.25, .25,-.25
0, 0,.1875, .25,.25, .25,-.25
90, .03125,.21875, .25,.25, .25,-.25
90, .125,.21875, .25,.25, .25,-.25
90, .21875,.21875, .25,.25, .25,-.25
*HEX, Honeycomb
0, 0,0, 0,.2165064, .125,-.25
120, 0,0, 0,.2165064, .125,-.25
60, .125,0, 0,.2165064, .125,-.25
*TRIANGLES, Triangles
60, 0,0, .125,.2165064, .25,-.25
120, 0,0, .125,.2165064, .25,-.25
0, -.125,.2165064, .25,.2165064, .25,-.25
*WOOD, Wood grain
0, 0,0, .0625,.0625, .1875,-.0625,.0625,-.0625
*BOX, Boxes
90, 0,0, 0,1
90, .25,0, 0,1
0, 0,0, 0,1, -.25,.5,-.25
0, 0,.25, 0,1, -.25,.5,-.25
0, 0,.5, 0,1, .25,-.5,.25
0, 0,.75, 0,1, .25,-.5,.25
90, .5,0, 0,1, .5,-.5
90, .75,0, 0,1, .5,-.5
*STARS, Stars
0, 0,0, 0,.5, .1875,-.3125
60, 0,0, 0,.5, .1875,-.3125
120, .1875,0, 0,.5, .1875,-.3125
