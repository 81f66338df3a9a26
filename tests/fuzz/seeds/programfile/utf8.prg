// Załącznik
MOVEPTP @P1
