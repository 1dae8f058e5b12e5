#pragma once

#include <QWidget>

#include <functional>

class IconDocument;
class QPainter;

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

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  IconDocument& document_;
};
