// Ruch do pozycji – ¿ó³w
MOVEPTP @Start
MOVELIN 1
MOVEPTP @Koniec
END
