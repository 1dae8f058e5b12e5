/*
 * Keeps a page-pixel selection as a QRegion built shape by shape: each rectangle, ellipse or
 * polygon becomes a QPainterPath, RegionFromPath rasterises it into the pixels it covers, and
 * AddShape merges it in and counts it. CreateCrop or ClearCrop resets the count, and the next
 * shape then replaces the region instead of uniting with it. DrawCropRegion maps the region onto
 * the zoomed canvas to dim the unselected page. CropImage reads the same region to copy out or
 * clear the selected pixels of a layer image.
 */
#include "crop_selection.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "imaging/shape_builders.h"

void CropSelection::CreateCrop() {
  CropCount = 0;
  CropRegion = QRegion();
}

void CropSelection::ClearCrop() {
  if (CropCount <= 0) return;
  CropCount = 0;
  CropRegion = QRegion();
}

QRegion CropSelection::RegionFromPath(const QPainterPath& path) {
  // The one-pixel margin on every side keeps pixels touching the path's edge inside the mask.
  const QRect box = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
  if (box.isEmpty()) return QRegion();
  // Aliased rasterisation fills exactly the pixels whose centres lie inside the path.
  QImage mask(box.size(), QImage::Format_ARGB32);
  // A fully transparent start, so only the pixels the path fills are non-zero.
  mask.fill(0);
  QPainter p(&mask);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.translate(-box.topLeft());
  p.fillPath(path, Qt::black);
  p.end();
  return CreateRegion(mask, 1).translated(box.topLeft());
}

void CropSelection::AddShape(const QRegion& shape) {
  // The first shape replaces whatever region is left over and later ones are united; the count
  // rises even for an empty shape, so that still makes a selection.
  CropRegion = CropCount > 0 ? CropRegion.united(shape) : shape;
  ++CropCount;
}

void CropSelection::SetCropDatas(int bx, int by, int ax, int ay, int nType) {
  // The same normalisation as the canvas tools: negative x corners are raised to 0 first.
  const float x2 = std::max(0, bx), x1 = std::max(0, ax);
  float w = x2 - x1, h = float(by - ay);
  float left = x1, top = float(ay);
  if (w < 0) {
    w = -w;
    left = x1 - w;
  }
  if (h < 0) {
    h = -h;
    top = ay - h;
  }
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  if (nType == 1) {
    path.addEllipse(QRectF(left, top, w, h));
  } else {
    path.addRect(QRectF(left, top, w, h));
  }
  AddShape(RegionFromPath(path));
}

void CropSelection::AddCropPolygon(const std::vector<QPointF>& vertices) {
  if (vertices.empty()) return;
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  path.addPolygon(QPolygonF(QList<QPointF>(vertices.begin(), vertices.end())));
  AddShape(RegionFromPath(path));
}

void CropSelection::DrawCropRegion(QPainter& Grap, float Left, float Top, int Width, int Height,
                                   float xOff, float yOff, float mZoom) {
  if (CropCount <= 0) return;
  // Region rectangles never overlap, so an even-odd path of the page and every rectangle fills
  // the page minus the selection plus the selection outside the page: their exclusive-or.
  QPainterPath dim;
  dim.setFillRule(Qt::OddEvenFill);
  dim.addRect(QRectF(Left, Top, Width, Height));
  // Each rectangle scaled to the canvas keeps the canvas pixels whose centres it covers.
  const auto firstCentre = [](double edge) { return int(std::ceil(edge - 0.5)); };
  // Built as a region first, so the rectangles later added to the even-odd path never overlap,
  // even after rounding.
  CropDisplayRegion = QRegion();
  for (const QRect& r : CropRegion) {
    const double x0 = Left + xOff + double(r.x()) * mZoom;
    const double y0 = Top + yOff + double(r.y()) * mZoom;
    const int left = firstCentre(x0), top = firstCentre(y0);
    const int right = firstCentre(x0 + double(r.width()) * mZoom);
    const int bottom = firstCentre(y0 + double(r.height()) * mZoom);
    if (right > left && bottom > top) {
      CropDisplayRegion += QRect(left, top, right - left, bottom - top);
    }
  }
  for (const QRect& r : CropDisplayRegion) dim.addRect(r);
  Grap.save();
  Grap.setRenderHint(QPainter::Antialiasing, false);
  Grap.setCompositionMode(QPainter::CompositionMode_SourceOver);
  Grap.fillPath(dim, QColor(0, 0, 0, 100));
  Grap.restore();
}

CropSelection::CropResult CropSelection::CropImage(const QImage& source, QPoint sourcePosition,
                                                   QSize pageSize, bool isCut,
                                                   bool isCrop) const {
  CropResult result;
  const QImage src = source.convertToFormat(QImage::Format_ARGB32);
  const QRect sourceOnPage(sourcePosition, src.size());
  if (isCrop) {
    const QRect page(QPoint(0, 0), pageSize);
    const QRect box = GetRegionRect();
    // Only the size is clamped to the page; the box keeps its position. Pixels outside the page,
    // the source or the selection stay transparent.
    const QRect piece(box.topLeft(), QSize(std::min(box.width(), pageSize.width()),
                                           std::min(box.height(), pageSize.height())));
    result.PiecePosition = piece.topLeft();
    if (!piece.isEmpty()) {
      result.Piece = QImage(piece.size(), QImage::Format_ARGB32);
      result.Piece.fill(0);
      for (const QRect& r : CropRegion.intersected(page).intersected(sourceOnPage)) {
        const QRect part = r.intersected(piece);
        for (int y = part.top(); y <= part.bottom(); ++y) {
          // y and the part's columns are page coordinates, shifted by sourcePosition into the
          // source and by the piece's corner into the piece.
          const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y - sourcePosition.y()));
          auto* out = reinterpret_cast<QRgb*>(result.Piece.scanLine(y - piece.top()));
          std::copy(in + part.left() - sourcePosition.x(), in + part.right() + 1 - sourcePosition.x(),
                    out + part.left() - piece.left());
        }
      }
    }
  }
  if (isCut) {
    result.Source = src.copy();
    // The region is moved into source coordinates and limited to the image, so selected pixels
    // that lie off the source are ignored.
    for (const QRect& r : CropRegion.translated(-sourcePosition).intersected(src.rect())) {
      for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.Source.scanLine(y));
        std::fill(row + r.left(), row + r.right() + 1, QRgb(0));
      }
    }
  }
  return result;
}
