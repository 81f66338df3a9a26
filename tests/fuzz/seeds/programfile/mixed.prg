// ¹³

#SPEED 5
