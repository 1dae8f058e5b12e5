#include "canvas_view.h"

#include <QBrush>
#include <QPen>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

#include "imaging/draw_image.h"
#include "imaging/rounding.h"

namespace {

// "Rounded to a 16-bit integer": out-of-range values are clamped instead of overflowing.
int RoundToInt16(double v) {
  const double r = std::nearbyint(v);
  return static_cast<int>(std::clamp(r, double(std::numeric_limits<int16_t>::min()),
                                     double(std::numeric_limits<int16_t>::max())));
}

// The 5-pixel squares: first square row starts at x offset 5, the next at 0, alternating.
const QImage& CheckerTile() {
  static const QImage tile = [] {
    QImage t(10, 10, QImage::Format_ARGB32_Premultiplied);
    t.fill(Qt::transparent);
    const QRgb grey = qRgb(240, 240, 240);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) {
        const bool firstRow = y < 5;
        const bool rightHalf = x >= 5;
        if (firstRow == rightHalf) t.setPixel(x, y, grey);
      }
    }
    return t;
  }();
  return tile;
}

constexpr double kEpsilon = 1e-6;
constexpr double kFineStep = 0.2;
// Below the fine steps: unit fractions, each keeping every n-th pixel of the page. The smallest
// shows a page of the largest size a document holds within a few hundred canvas pixels.
constexpr double kSmallRungs[] = {1.0 / 6,  1.0 / 8,  1.0 / 10, 1.0 / 12, 1.0 / 16, 1.0 / 20,
                                  1.0 / 24, 1.0 / 32, 1.0 / 48, 1.0 / 64, 1.0 / 96, 1.0 / 128};
constexpr double kFineRungs[] = {0.8, 0.6, 0.4, 0.2};

}  // namespace

double ScrollBarModel::Fraction() const {
  if (Max == 0) return 0.5;
  return static_cast<double>(Value) / Max;
}

double CanvasView::ZoomAbove(double zoom) const {
  if (zoom < kFineStep - kEpsilon) {
    for (auto it = std::rbegin(kSmallRungs); it != std::rend(kSmallRungs); ++it) {
      if (*it > zoom + kEpsilon) return *it;
    }
    return kFineStep;
  }
  const double next = zoom < 1 ? RoundToDecimals(zoom + kFineStep, 1) : zoom + 2;
  return std::min(next, double(MaxZoom));
}

double CanvasView::ZoomBelow(double zoom, int pageWidth, int pageHeight) const {
  if (zoom <= kFineStep + kEpsilon) {
    if (PageFits(zoom, pageWidth, pageHeight)) return zoom;
    for (double rung : kSmallRungs) {
      if (rung < zoom - kEpsilon) return rung;
    }
    return zoom;
  }
  if (zoom < 2) return std::max(RoundToDecimals(zoom - kFineStep, 1), kFineStep);
  // Subtracting 2 from zooms just above 2 (2.0 after Zoom In stops at 20, or a fit zoom) would
  // leave nothing visible; land on 1:1, the top of the fine ladder, instead.
  return zoom - 2 < kFineStep ? 1.0 : zoom - 2;
}

double CanvasView::FitZoom(int pageWidth, int pageHeight, int sceneWidth, int sceneHeight,
                           int maxZoom) {
  // Two pixels each side keep the page outline in view.
  const double ratio = std::min(double(sceneWidth - 4) / std::max(pageWidth, 1),
                                double(sceneHeight - 4) / std::max(pageHeight, 1));
  if (ratio >= 1) return std::min(std::floor(ratio), double(maxZoom));
  for (double rung : kFineRungs) {
    if (rung <= ratio + kEpsilon) return rung;
  }
  for (double rung : kSmallRungs) {
    if (rung <= ratio + kEpsilon) return rung;
  }
  return std::end(kSmallRungs)[-1];
}

bool CanvasView::PageFits(double zoom, int pageWidth, int pageHeight) const {
  return RoundHalfEven(pageWidth * zoom) <= SceneWidth &&
         RoundHalfEven(pageHeight * zoom) <= SceneHeight;
}

void CanvasView::StartOpeningAnimation() {
  Zoom = 0.0;
  SavedView.Zoom = 1.0;
  MaxZoom = 20;
  ZoomStep = -0.2f;
  ZoomTarget = 1.0f;
  Animating = true;
}

bool CanvasView::AnimationTick() {
  if (!Animating) return false;
  Zoom = RoundToDecimals(Zoom - ZoomStep, 1);
  const float z = static_cast<float>(Zoom);
  const bool reached = ZoomStep > 0 ? !(z > ZoomTarget) : z >= ZoomTarget;
  if (reached) {
    Zoom = ZoomTarget;
    Animating = false;
  }
  return Animating;
}

void CanvasView::SetScrollMaxima(int pageWidth, int pageHeight, bool setLargeChangeAndEnable) {
  if (static_cast<float>(pageWidth * Zoom) > SceneWidth) {
    Hs1.Max = RoundToInt16(pageWidth * Zoom - SceneWidth);
    if (setLargeChangeAndEnable) {
      Hs1.LargeChange = Hs1.Max;
      Hs1.Enabled = true;
    }
  }
  if (static_cast<float>(pageHeight * Zoom) > SceneHeight) {
    Vs1.Max = RoundToInt16(pageHeight * Zoom - SceneHeight);
    if (setLargeChangeAndEnable) {
      Vs1.LargeChange = Vs1.Max;
      Vs1.Enabled = true;
    }
  }
}

void CanvasView::ZoomIn(int pageWidth, int pageHeight) {
  Zooming = true;
  OriginalSizePressed = false;
  Zoom = ZoomAbove(Zoom);
  if (Zoom >= MaxZoom) {
    ZoomInEnabled = false;
    Zoom = MaxZoom;
    Zooming = false;
    return;
  }
  if (Zoom > 0) ZoomOutEnabled = true;
  SetScrollMaxima(pageWidth, pageHeight, true);
  Hs1.Value = Hs1.Max / 2;
  Vs1.Value = Vs1.Max / 2;
  Zooming = false;
}

void CanvasView::ZoomOut(int pageWidth, int pageHeight) {
  Zooming = true;
  OriginalSizePressed = false;
  ZoomInEnabled = true;
  const double next = ZoomBelow(Zoom, pageWidth, pageHeight);
  if (next == Zoom) {
    ZoomOutEnabled = false;
    Zooming = false;
    return;
  }
  Zoom = next;
  SetScrollMaxima(pageWidth, pageHeight, false);
  Hs1.Value = Hs1.Max / 2;
  Vs1.Value = Vs1.Max / 2;
  if (pageWidth * Zoom < SceneWidth) Hs1.Enabled = false;
  if (pageHeight * Zoom < SceneHeight) Vs1.Enabled = false;
  ZoomOutEnabled = ZoomBelow(Zoom, pageWidth, pageHeight) != Zoom;
  Zooming = false;
}

void CanvasView::Fit(int pageWidth, int pageHeight) {
  Zooming = true;
  OriginalSizePressed = false;
  Animating = false;
  Zoom = FitZoom(pageWidth, pageHeight, SceneWidth, SceneHeight, MaxZoom);
  auto centre = [this](ScrollBarModel& bar, int page, int scene) {
    const int excess = RoundToInt16(page * Zoom - scene);
    bar = excess < 1 ? ScrollBarModel{10, 5, bar.LargeChange, false}
                     : ScrollBarModel{excess, excess / 2, excess, true};
  };
  centre(Hs1, pageWidth, SceneWidth);
  centre(Vs1, pageHeight, SceneHeight);
  SettleZoomButtons(pageWidth, pageHeight);
  Zooming = false;
}

bool CanvasView::ZoomAt(int steps, QPointF at, int pageWidth, int pageHeight) {
  double zoom = Zoom;
  for (int i = 0; i < std::abs(steps); ++i) {
    zoom = steps > 0 ? ZoomAbove(zoom) : ZoomBelow(zoom, pageWidth, pageHeight);
  }
  if (zoom == Zoom || zoom <= 0) return false;
  Zooming = true;
  OriginalSizePressed = false;
  Animating = false;
  const QPoint origin =
      PageOrigin(RoundHalfEven(pageWidth * Zoom), RoundHalfEven(pageHeight * Zoom));
  const bool sameGesture = anchor_.Valid && anchor_.Canvas == at && anchor_.Zoom == Zoom &&
                           anchor_.HValue == Hs1.Value && anchor_.VValue == Vs1.Value;
  const QPointF pagePoint = sameGesture ? anchor_.Page : (at - QPointF(origin)) / Zoom;
  Zoom = zoom;
  // With the bar's range equal to the overhang, the page's left edge sits at -Value. A range
  // clamped to 16 bits stands for the whole overhang, so the value is scaled to it.
  auto anchor = [this](ScrollBarModel& bar, int page, int scene, double pageAt, double canvasAt) {
    const int excess = RoundToInt16(page * Zoom - scene);
    if (excess < 1) {
      bar = ScrollBarModel{10, 5, bar.LargeChange, false};
      return;
    }
    const double overhang = RoundHalfEven(page * Zoom) - scene;
    const int value =
        std::clamp(RoundHalfEven((pageAt * Zoom - canvasAt) * excess / overhang), 0, excess);
    bar = ScrollBarModel{excess, value, excess, true};
  };
  anchor(Hs1, pageWidth, SceneWidth, pagePoint.x(), at.x());
  anchor(Vs1, pageHeight, SceneHeight, pagePoint.y(), at.y());
  anchor_ = ZoomAnchor{at, pagePoint, Zoom, Hs1.Value, Vs1.Value, true};
  SettleZoomButtons(pageWidth, pageHeight);
  Zooming = false;
  return true;
}

bool CanvasView::ScrollBy(int dx, int dy) {
  bool moved = false;
  auto scroll = [&moved](ScrollBarModel& bar, int by) {
    if (!bar.Enabled || by == 0) return;
    const int value = std::clamp(bar.Value + by, 0, std::max(bar.Max, 0));
    moved |= value != bar.Value;
    bar.Value = value;
  };
  scroll(Hs1, dx);
  scroll(Vs1, dy);
  return moved;
}

void CanvasView::ToggleOriginalSize(int pageWidth, int pageHeight, bool& pageSizeChanged) {
  OriginalSizePressed = !OriginalSizePressed;
  if (OriginalSizePressed) {
    SavedView = {Zoom, Hs1.Value, Vs1.Value, Hs1.Max, Vs1.Max, Hs1.Enabled, Vs1.Enabled};
    Hs1.Enabled = pageWidth > SceneWidth;
    Vs1.Enabled = pageHeight > SceneHeight;
    Hs1.Value = Hs1.Max / 2;
    Vs1.Value = Vs1.Max / 2;
    ZoomStep = Zoom >= 1 ? 3.0f : -0.3f;
    Zoom = 1.0;
    SettleZoomButtons(pageWidth, pageHeight);
    return;
  }
  if (SavedView.Zoom == 1.0 || pageSizeChanged) {
    double fit = pageHeight < pageWidth ? double(SceneWidth - 4) / pageWidth
                                        : double(SceneHeight - 4) / pageHeight;
    fit = RoundToDecimals(fit, 1);
    if (fit > MaxZoom) fit = MaxZoom;
    // A canvas smaller than the page would give 0; keep the smallest zoom the ladder knows.
    if (fit < 0.2) fit = 0.2;
    SavedView = {fit, 5, 5, 10, 10, false, false};
    pageSizeChanged = false;
  }
  if (SavedView.Zoom == 1.0) {
    SettleZoomButtons(pageWidth, pageHeight);
    return;
  }
  Hs1.Max = SavedView.HScrollMax;
  Vs1.Max = SavedView.VScrollMax;
  Hs1.Value = SavedView.HScrollValue;
  Vs1.Value = SavedView.VScrollValue;
  Hs1.LargeChange = Hs1.Max;
  Vs1.LargeChange = Vs1.Max;
  Hs1.Enabled = SavedView.HScrollEnabled;
  Vs1.Enabled = SavedView.VScrollEnabled;
  ZoomStep = SavedView.Zoom >= 1 ? -3.0f : 0.3f;
  Zoom = SavedView.Zoom;
  SettleZoomButtons(pageWidth, pageHeight);
}

void CanvasView::SettleZoomButtons(int pageWidth, int pageHeight) {
  // Before the canvas has a size or the view a zoom there are no ends to stand at.
  if (SceneWidth <= 0 || SceneHeight <= 0 || Zoom <= 0) return;
  ZoomInEnabled = Zoom < MaxZoom;
  ZoomOutEnabled = ZoomBelow(Zoom, pageWidth, pageHeight) != Zoom;
}

void CanvasView::SettleScrollBars(int pageWidth, int pageHeight) {
  auto settle = [this](ScrollBarModel& bar, int page, int scene) {
    const int excess = RoundToInt16(page * Zoom - scene);
    if (excess < 1) {
      bar = ScrollBarModel{10, 5, bar.LargeChange, false};
    } else if (!bar.Enabled) {
      bar = ScrollBarModel{excess, excess / 2, excess, true};
    } else if (bar.Max != excess) {
      // Keep the position, on a range that is the overhang again, so scrolling moves the page
      // one canvas pixel per step.
      const int value = RoundHalfEven(double(bar.Value) * excess / std::max(bar.Max, 1));
      bar = ScrollBarModel{excess, std::clamp(value, 0, excess), excess, true};
    }
  };
  settle(Hs1, pageWidth, SceneWidth);
  settle(Vs1, pageHeight, SceneHeight);
}

void CanvasView::Resize(int sceneWidth, int sceneHeight, int pageWidth, int pageHeight) {
  SceneWidth = sceneWidth;
  SceneHeight = sceneHeight;
  auto fit = [&](ScrollBarModel& bar, int page, int scene) {
    if (static_cast<float>(page * Zoom) < scene) {
      bar.Enabled = false;
      return;
    }
    bar.Enabled = true;
    bar.Max = RoundToInt16(page * Zoom - scene);
    bar.Value = bar.Max / 2;
    bar.LargeChange = bar.Max;
  };
  fit(Hs1, pageWidth, sceneWidth);
  fit(Vs1, pageHeight, sceneHeight);
}

QPoint CanvasView::PageOrigin(double shownWidth, double shownHeight) const {
  return QPoint(RoundHalfEven(Hs1.Fraction() * (SceneWidth - shownWidth)),
                RoundHalfEven(Vs1.Fraction() * (SceneHeight - shownHeight)));
}

QSize CanvasView::DeviceSize(QSize logical, double ratio) {
  // Up: the widget's last device pixel row is painted even when it is only partly inside.
  return QSize(int(std::ceil(logical.width() * ratio - kEpsilon)),
               int(std::ceil(logical.height() * ratio - kEpsilon)));
}

QPointF CanvasView::DevicePoint(QPointF logical, double ratio) {
  // The platform divided a device position by the ratio; snapping to 1/256 undoes the rounding
  // error, which would otherwise put a pointer on a pixel edge into the pixel before it.
  auto snap = [ratio](double v) { return std::round(v * ratio * 256.0) / 256.0; };
  return QPointF(snap(logical.x()), snap(logical.y()));
}

QRect CanvasView::CanvasRectOf(const QRect& pageArea, int pageWidth, int pageHeight) const {
  if (pageArea.isEmpty()) return QRect();
  const QPoint origin =
      PageOrigin(RoundHalfEven(pageWidth * Zoom), RoundHalfEven(pageHeight * Zoom));
  const int left = origin.x() + int(std::floor(pageArea.left() * Zoom)) - 2;
  const int top = origin.y() + int(std::floor(pageArea.top() * Zoom)) - 2;
  const int right = origin.x() + int(std::ceil((pageArea.right() + 1) * Zoom)) + 2;
  const int bottom = origin.y() + int(std::ceil((pageArea.bottom() + 1) * Zoom)) + 2;
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

void CanvasView::DrawPageBackground(QPainter& surface, int left, float top, int width, int height,
                                    ARGB background) const {
  const int z2 = RoundHalfEven(Zoom) / 2;
  const QRectF page(left, top, width, height);
  constexpr qint64 kMaxCachedPixels = 1024 * 1024;
  if (background != 0) {
    surface.fillRect(page, QColor::fromRgba(background));
  } else if (top == std::floor(top) && qint64(width) * height <= kMaxCachedPixels &&
             width > 0 && height > 0) {
    // The squares reaching past the page are trimmed by the grey below, so the page area is all
    // that needs drawing.
    surface.drawImage(QPoint(left, int(top)), Checkerboard(width, height));
  } else {
    surface.fillRect(page, Qt::white);
    // Squares start at offsets up to and including width/height and may reach 4 pixels past it;
    // the overflow is trimmed below, as the squares drawn one by one would be.
    QBrush checker(CheckerTile());
    checker.setTransform(QTransform::fromTranslate(left, top));
    surface.fillRect(QRectF(left, top, width + 5, height + 5), checker);
  }
  const QColor grey = QColor::fromRgba(kCanvasGrey);
  surface.fillRect(QRectF(left + width - z2, top, 20, height), grey);
  surface.fillRect(QRectF(left, top + height - z2, width - z2 + 20, 20), grey);
}

const QImage& CanvasView::Checkerboard(int width, int height) const {
  if (checkerboard_.size() != QSize(width, height)) {
    checkerboard_ = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    checkerboard_.fill(Qt::white);
    QPainter p(&checkerboard_);
    p.fillRect(QRect(0, 0, width, height), QBrush(CheckerTile()));
    p.end();
    // Opaque throughout: stated as such, it is copied onto the canvas instead of blended.
    checkerboard_.convertTo(QImage::Format_RGB32);
  }
  return checkerboard_;
}

void CanvasView::PlaceSelectionFrame(const IconLayer* selected, int pageWidth, int pageHeight) {
  if (!selected) return;
  const double fx = Hs1.Fraction();
  const double fy = Vs1.Fraction();
  SelectedShape.Rect =
      QRect(RoundHalfEven(selected->Bounds.X * Zoom + fx * (SceneWidth - pageWidth * Zoom)),
            RoundHalfEven(selected->Bounds.Y * Zoom + fy * (SceneHeight - pageHeight * Zoom)),
            RoundHalfEven(selected->Bounds.Width * Zoom),
            RoundHalfEven(selected->Bounds.Height * Zoom));
}

void CanvasView::RenderCanvas(QPainter& surface, const QImage& composite, ARGB background,
                              const IconLayer* selected, float opacity, CropSelection* crop) {
  surface.save();
  surface.setCompositionMode(QPainter::CompositionMode_SourceOver);
  surface.setRenderHint(QPainter::SmoothPixmapTransform, false);
  surface.setRenderHint(QPainter::Antialiasing, false);
  const QRect canvas(0, 0, SceneWidth, SceneHeight);
  const QColor grey = QColor::fromRgba(kCanvasGrey);
  if (composite.isNull()) {
    surface.fillRect(canvas, grey);
    surface.restore();
    return;
  }
  const int pageWidth = composite.width();
  const int pageHeight = composite.height();
  const int g = RoundHalfEven(pageWidth * Zoom);
  const int h = RoundHalfEven(pageHeight * Zoom);
  const QPoint origin = PageOrigin(g, h);
  const int z2 = RoundHalfEven(Zoom) / 2;
  // An opaque page background covers the grey beneath it, so the grey goes only around it.
  const QRect pageArea(origin.x(), origin.y(), g + z2, h + z2);
  if (qAlpha(background) == 255 || background == 0) {
    for (const QRect& around : QRegion(canvas).subtracted(QRegion(pageArea))) {
      surface.fillRect(around, grey);
    }
  } else {
    surface.fillRect(canvas, grey);
  }
  DrawPageBackground(surface, origin.x(), origin.y(), g + z2, h + z2, background);
  surface.setPen(QPen(QColor::fromRgba(MakeARGB(200, 0, 0, 0)), 1));
  surface.setBrush(Qt::NoBrush);
  surface.drawRect(QRect(origin.x() - 1, origin.y() - 1, g + 1, h + 1));
  DrawImageWithOpacity(surface, composite, opacity, origin.x(), origin.y(), g, h, 0, 0, pageWidth,
                       pageHeight);
  if (PixelGrid && Zoom >= kPixelGridZoom - kEpsilon) {
    DrawPixelGrid(surface, origin, g, h, pageWidth, pageHeight);
  }
  if (Template != IconTemplate::None) DrawTemplate(surface, origin, g, h, pageWidth, pageHeight);
  if (crop) crop->DrawCropRegion(surface, origin.x(), origin.y(), g, h, 0, 0, float(Zoom));
  surface.restore();
  PlaceSelectionFrame(selected, pageWidth, pageHeight);
  SelectedShape.Visible = selected && selected->Visible;
}

void CanvasView::DrawPixelGrid(QPainter& surface, QPoint origin, int g, int h, int pageWidth,
                               int pageHeight) const {
  const QRect shown = QRect(origin, QSize(g, h)) & QRect(0, 0, SceneWidth, SceneHeight);
  if (shown.isEmpty()) return;
  const QColor line = QColor::fromRgba(kPixelGridColor);
  // Page pixel i starts at the first canvas pixel whose centre the scaled draw samples from it.
  auto edge = [](int i, int shownSize, int count) {
    return int(std::ceil(double(i) * shownSize / count - 0.5));
  };
  // Only the lines inside the canvas: a large page at a high zoom has thousands off screen.
  auto lines = [&](int count, int shownSize, int offset, int from, int to, auto draw) {
    const int first = std::max(1, int(std::floor(double(from - offset) * count / shownSize)));
    const int last = std::min(count - 1, int(std::ceil(double(to - offset) * count / shownSize)));
    for (int i = first; i <= last; ++i) {
      const int at = offset + edge(i, shownSize, count);
      if (at >= from && at <= to) draw(at);
    }
  };
  lines(pageWidth, g, origin.x(), shown.left(), shown.right(),
        [&](int x) { surface.fillRect(QRect(x, shown.top(), 1, shown.height()), line); });
  lines(pageHeight, h, origin.y(), shown.top(), shown.bottom(),
        [&](int y) { surface.fillRect(QRect(shown.left(), y, shown.width(), 1), line); });
}

void CanvasView::DrawTemplate(QPainter& surface, QPoint origin, int g, int h, int pageWidth,
                              int pageHeight) const {
  const QRect shown = QRect(origin, QSize(g, h)) & QRect(0, 0, SceneWidth, SceneHeight);
  if (shown.isEmpty()) return;
  const TemplateGeometry geometry = TemplateGeometryFor(Template, QSizeF(pageWidth, pageHeight));
  const QTransform toCanvas = QTransform::fromTranslate(origin.x(), origin.y())
                                  .scale(double(g) / pageWidth, double(h) / pageHeight);
  surface.save();
  surface.setClipRect(shown);
  surface.setRenderHint(QPainter::Antialiasing, true);
  // The page with the body as a hole (even-odd filling; the clip keeps it on the page): no path
  // subtraction on each repaint, which a stroke asks for at every pointer move.
  QPainterPath outside = geometry.Body.Outline();
  outside.addRect(QRectF(0, 0, pageWidth, pageHeight));
  outside.setFillRule(Qt::OddEvenFill);
  surface.fillPath(toCanvas.map(outside), QColor::fromRgba(kTemplateTint));
  // A cosmetic pen stays one device pixel wide whatever the zoom.
  QPen fine(QColor::fromRgba(kTemplateFineLine), 0);
  surface.setBrush(Qt::NoBrush);
  surface.setPen(fine);
  for (const QPainterPath& path : geometry.FineGuides) surface.drawPath(toCanvas.map(path));
  surface.setPen(QPen(QColor::fromRgba(kTemplateLine), 0));
  for (const QPainterPath& path : geometry.Guides) surface.drawPath(toCanvas.map(path));
  surface.restore();
}
