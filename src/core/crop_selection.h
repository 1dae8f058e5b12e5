#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRegion>

#include <vector>

// The crop selection: an area of the page in page pixels, the union of the rectangles, ellipses
// and polygons added since it was last started. A pixel is selected when its centre lies inside
// a shape. It belongs to the document, not to a layer: Copy, Cut, Delete and the Move tool apply it
// to whichever layer is selected at that moment.
class CropSelection {
 public:
  QRegion CropRegion;
  int CropCount = 0;  // shapes added since the selection was started; > 0 means it exists
  QRegion CropDisplayRegion;  // the selection in canvas pixels, rebuilt on every display

  // Starts an empty selection (no selection until the first shape).
  void CreateCrop();
  // Removes the selection, if there is one.
  void ClearCrop();
  bool SelectionOK() const { return CropCount > 0; }

  // Adds the rectangle (nType 0) or the inscribed ellipse (nType 1) spanned by corners B and A,
  // normalised as the canvas tools normalise drags.
  void SetCropDatas(int bx, int by, int ax, int ay, int nType);
  // Adds the polygon through the vertices in order (even-odd fill). An empty list adds nothing;
  // a single vertex adds an empty shape that still counts.
  void AddCropPolygon(const std::vector<QPointF>& vertices);

  // Bounding box of the selection.
  QRect GetRegionRect() const { return CropRegion.boundingRect(); }

  // Darkens, with black of alpha 100, everything of the page rectangle (Left, Top, Width, Height)
  // outside the selection scaled by mZoom and moved to (Left + xOff, Top + yOff); parts of the
  // selection outside the page are darkened too. Nothing without a selection.
  void DrawCropRegion(QPainter& Grap, float Left, float Top, int Width, int Height, float xOff,
                      float yOff, float mZoom);

  struct CropResult {
    QImage Piece;          // isCrop: the selected pixels in their bounding box
    QPoint PiecePosition;  // where that box lies on the page
    QImage Source;         // isCut: the source with the selected pixels transparent
  };
  // Takes the selected pixels out of `source` (drawn 1:1 on the page at `sourcePosition`) on a
  // page of `pageSize`. The selection itself is left as it was.
  CropResult CropImage(const QImage& source, QPoint sourcePosition, QSize pageSize, bool isCut,
                       bool isCrop) const;

  // The pixels whose centres lie inside `path` (its own fill rule).
  static QRegion RegionFromPath(const QPainterPath& path);

 private:
  void AddShape(const QRegion& shape);
};
