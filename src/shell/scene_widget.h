#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class IconDocument;
class QPainter;
class QSinglePointEvent;

// The canvas: paints the document's view and tells the document when its size changes. Input
// goes to whoever filters its events (CanvasInput).
class SceneWidget : public QWidget {
  Q_OBJECT

 public:
  SceneWidget(IconDocument& document, QWidget* parent = nullptr);

  // Painted last, over the page: the tools' outlines.
  std::function<void(QPainter&)> PaintOverlays;
  // Paints the page again: only `area` when it is not empty, now or at the next paint.
  void ShowChange(const QRect& area, bool now);

  // The dotted frame around the selected layer; the selection tools hide it.
  bool LayerFrameVisible = true;

  // The canvas counts device pixels; the widget, its events and its parent count logical ones.
  double Ratio() const { return devicePixelRatioF(); }
  QSize CanvasSize() const;
  QPointF ToCanvas(QPointF logical) const;
  // The canvas point of a pointer event. Qt rounds pointer positions to logical pixels, which at
  // 1.25, 1.5 or 2 cannot say which device pixel the pointer is on; the window system's own
  // event (X11) says it exactly, so it is used when it is the event's source.
  QPointF ToCanvas(const QSinglePointEvent& event) const;
  // The canvas point under a window-local device position, for a canvas whose widget stands at
  // `offset` (logical) in its window: the canvas starts on the device pixel its painting rounds
  // the widget's corner to.
  static QPointF CanvasPointFromWindow(QPointF windowDevice, QPoint offset, double ratio);
  // The device pixel the painting rounds a widget corner at device position `device` to.
  static int DeviceOrigin(double device);
  QRect ToLogical(const QRect& canvas) const;
  QPoint ToLogical(QPoint canvas) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PaintCanvas(QPainter& p);

  IconDocument& document_;
  // On a scaled screen the canvas is painted here, one image pixel per device pixel, then copied
  // unscaled onto the widget.
  QImage deviceImage_;
};
