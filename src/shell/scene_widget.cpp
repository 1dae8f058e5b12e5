#include "scene_widget.h"

#include <QPainter>
#include <QResizeEvent>
#include <QSinglePointEvent>

#include <cmath>

#include "core/icon_document.h"
#include "shell/native_pointer.h"

SceneWidget::SceneWidget(IconDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAutoFillBackground(false);
  setMinimumSize(64, 64);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  WatchNativePointer();
}

void SceneWidget::paintEvent(QPaintEvent* event) {
  const double ratio = Ratio();
  if (ratio == 1.0) {
    QPainter p(this);
    PaintCanvas(p);
    return;
  }
  const QSize size = CanvasSize();
  if (deviceImage_.size() != size) {
    deviceImage_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
  }
  deviceImage_.setDevicePixelRatio(1.0);
  {
    QPainter p(&deviceImage_);
    const QRectF dirty(event->rect());
    // One more device pixel around: the image lands up to half a pixel off the widget's corner.
    p.setClipRect(QRectF(dirty.topLeft() * ratio, dirty.size() * ratio)
                      .toAlignedRect()
                      .adjusted(-1, -1, 1, 1));
    PaintCanvas(p);
  }
  // The widget's corner may fall inside a device pixel (at 1.5 an odd logical position does). The
  // image goes onto whole device pixels from the one the corner rounds to, unscaled, which is
  // where CanvasPointFromWindow takes the pointer to be.
  QPainter p(this);
  const QTransform device = p.deviceTransform();
  const double ex = (DeviceOrigin(device.dx()) - device.dx()) / ratio;
  const double ey = (DeviceOrigin(device.dy()) - device.dy()) / ratio;
  p.setWorldTransform(QTransform(1 / ratio, 0, 0, 1 / ratio, ex, ey));
  p.drawImage(QPoint(0, 0), deviceImage_);
}

int SceneWidget::DeviceOrigin(double device) {
  return static_cast<int>(std::floor(device + 0.5 + 1e-9));
}

QPointF SceneWidget::CanvasPointFromWindow(QPointF windowDevice, QPoint offset, double ratio) {
  return windowDevice - QPointF(DeviceOrigin(offset.x() * ratio), DeviceOrigin(offset.y() * ratio));
}

QPointF SceneWidget::ToCanvas(const QSinglePointEvent& event) const {
  const double ratio = Ratio();
  if (ratio != 1.0) {
    const QWidget* top = window();
    if (const auto native = LatestPointerAt(top->winId(), event.timestamp())) {
      const QPoint offset = mapTo(top, QPoint(0, 0));
      // Qt's position is the native one divided and rounded: anything else is another event.
      const QPointF logical = *native / ratio - QPointF(offset);
      if (std::abs(logical.x() - event.position().x()) <= 0.5 + 1e-6 &&
          std::abs(logical.y() - event.position().y()) <= 0.5 + 1e-6) {
        return CanvasPointFromWindow(*native, offset, ratio);
      }
    }
  }
  return ToCanvas(event.position());
}

void SceneWidget::PaintCanvas(QPainter& p) {
  CanvasView& view = document_.View;
  const QSize size = CanvasSize();
  view.SceneWidth = size.width();
  view.SceneHeight = size.height();
  if (!document_.DocumentReady) {
    p.fillRect(QRect(QPoint(0, 0), size), QColor::fromRgba(CanvasView::kCanvasGrey));
    return;
  }
  view.RenderCanvas(p, document_.Pages.Shown(), document_.Model.Background(), document_.Selected(),
                    1.0f, &document_.Edit.Crop());
  if (view.SelectedShape.Visible && LayerFrameVisible) {
    // The frame inverts what lies under it so it shows on any colour.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white, 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(view.SelectedShape.Rect.adjusted(0, 0, -1, -1));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  if (PaintOverlays) PaintOverlays(p);
}

void SceneWidget::resizeEvent(QResizeEvent* event) {
  const QSize size = CanvasView::DeviceSize(event->size(), Ratio());
  document_.ResizeCanvas(size.width(), size.height());
  QWidget::resizeEvent(event);
}

QSize SceneWidget::CanvasSize() const { return CanvasView::DeviceSize(size(), Ratio()); }

QPointF SceneWidget::ToCanvas(QPointF logical) const {
  return CanvasView::DevicePoint(logical, Ratio());
}

QRect SceneWidget::ToLogical(const QRect& canvas) const {
  const double ratio = Ratio();
  const QRectF r(canvas);
  return QRectF(r.topLeft() / ratio, r.size() / ratio).toAlignedRect();
}

QPoint SceneWidget::ToLogical(QPoint canvas) const { return (QPointF(canvas) / Ratio()).toPoint(); }

void SceneWidget::ShowChange(const QRect& area, bool now) {
  if (!area.isEmpty()) {
    repaint(ToLogical(area));
  } else if (now) {
    repaint();
  } else {
    update();
  }
}
