// empty program


