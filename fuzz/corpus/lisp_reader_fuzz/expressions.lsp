(setq a (list 1 2.5 "text" (quote b)))
(qxadssa (ssget "X"))
(princ (getvar "CLAYER"))
