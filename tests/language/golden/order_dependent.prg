// Names whose meaning depends on what came before them
#LIMIT 100
#START 1
START:
SET COUNT = 0
TOTAL = COUNT + LIMIT
BAD = NOWHERE
SET BAD2 = BAD
/* a block comment
SET HIDDEN = 1
   still inside */
SET SHOWN = 2 /* opens again
SET HIDDEN2 = 3
*/
/* one line */ SET HIDDEN3 = 4
IF COUNT < LIMIT
  COUNT = COUNT + 1
ENDIF
START:
LOOP:
JUMP LOOP
JUMP START
MOVEPTP @P1
MOVEPTP @NOPE
P1 = 5
SET TOTAL = max(COUNT, LIMIT)
END
