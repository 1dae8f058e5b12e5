#pragma once

#include <QCursor>
#include <QPoint>
#include <QString>

// The canvas cursors by resource name: "MOVE", "LINE", "PICK", "ERASE" (32 x 32 pictures).
// An unknown name gives the arrow cursor. Above a device pixel ratio of 1 the cursor is made from
// the 2x picture (pixmap ratio 2), so it keeps its size and stays sharp; its hot spot is then
// given in the 2x picture's pixels, as the window system reads it.
QCursor GlyphCursor(const QString& name, qreal deviceRatio = 1);
// The hot spot of a named cursor, (0, 0) for an unknown name.
QPoint GlyphCursorHotSpot(const QString& name);
