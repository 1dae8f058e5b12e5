#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>

class IconDocument;

// Conversions between canvas points (floats, canvas pixels) and page or layer pixels, read from
// the document's view: zoom, scroll positions and canvas size.

// Canvas position of the page's top-left corner, on the canvas pixel it is drawn from.
QPointF PageOrigin(const IconDocument& doc);
// The page pixel under a canvas point (floor).
QPoint CanvasToPage(const IconDocument& doc, float x, float y);
// The pixel of the selected layer's image under a canvas point; (0, 0) offset without a layer.
QPointF CanvasToLayer(const IconDocument& doc, float x, float y);
// Moves a canvas point into the page's on-canvas rectangle.
void ClampToPage(const IconDocument& doc, float& x, float& y);
// The rectangle spanned by corner B (x2, y2) and corner A (x1, y1); negative x corners are raised
// to 0 first (y corners are used as given).
QRectF NormalizeCorners(float x2, float y2, float x1, float y1);
float PointDistance(QPointF p, QPointF q);
