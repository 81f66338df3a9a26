#pragma once
#include <QIcon>
#include <QPixmap>

// The pictures of the wizards, drawn here rather than loaded: the glyphs of the insert,
// cancel, "var" and OK buttons, and the two interpolation drawings. The glyphs are drawn when
// their button is first painted: the wizards are made hidden at start-up.
QIcon InsertGlyph();
QIcon CancelGlyph();
QIcon VarGlyph();
QIcon OkGlyph();

// Linear move in the M1/M2 plane: from PosM1, PosM2 to LinX, LinY at LinVel (185 x 137).
QPixmap LinearMovePicture();
// Circle around X,Y with radius R, the MOVETOCIRC point, the DOCIRC arrow and the angle A
// (185 x 173).
QPixmap CircularMovePicture();
