// Labels refused and accepted, odd spacing, long lines; CR LF line ends
#LIMIT	250
	START:
  SET	COUNT = 0  
SET LIMIT2 = LIMIT
5:
SET:
INT_FOO:
L 1:
START:
LOOP :
   IF COUNT   >=   LIMIT
      JUMP DONE
   ENDIF
   SET COUNT = COUNT + 1	// counting
   SET TOTAL = max(COUNT, 1
   SET AVERAGE = min(TOTAL, (COUNT
   /* a comment that opens here
   SET HIDDEN = 1
   */
JUMP LOOP
INT_IN2:
   SET OUT1 = 1
   JUMP LOOP
RETURN
DONE:
SET NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN = 1
SET LONGLINE = 1 // padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding padding 
   																				WAITPOS                                                                                                                                                                                                                                                                                                            
DONE:
END
LAST:
