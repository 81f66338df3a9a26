SET X = 1
/* a
b */ END
