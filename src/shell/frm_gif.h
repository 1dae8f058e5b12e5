#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "controls/ctl_scroll.h"

class CtlCaptions;
class SettingsStore;

// The GIF transparency optimizer: the page as it is and as a GIF side by side on checkerboards,
// and the alpha threshold below which a pixel becomes the transparent colour. The threshold comes
// from the setting "Optimize" and is stored back there however the dialog closes.
class FrmGIF : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kDefaultThreshold = 130;
  static constexpr int kHighestThreshold = 200;
  static constexpr int kBoxSide = 200;

  FrmGIF(SettingsStore& settings, QWidget* parent = nullptr);

  // The page to convert (the export canvas, straight ARGB32).
  void SetOriginalImage(const QImage& image);
  int OptimizeValue() const { return optimizeValue_; }
  bool Cancel() const { return cancel_; }

  CtlScroll* CtlScroll1() const { return slider_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancelButton_; }
  const QImage& OriginalPreview() const { return originalPreview_; }
  const QImage& ObjectPreview() const { return objectPreview_; }

  // The threshold a stored "Optimize" value stands for: 130 when missing, 0 or negative, at
  // most 200.
  static int ThresholdFromSetting(int stored);
  // The previews: a kBoxSide square box in `background` with the checkerboard, and the page
  // fitted into it axis by axis, as it is or converted to GIF with `threshold`.
  static QImage RenderOriginalPreview(const QImage& page, QColor background);
  static QImage RenderGifPreview(const QImage& page, int threshold, QColor background);

  void done(int result) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SliderChanged();
  void PressOk();
  void PressCancel();

  SettingsStore& settings_;
  CtlScroll* slider_;
  QLabel* originalPic_;
  QLabel* objectPic_;
  CtlCaptions* caption_;
  QPushButton* ok_;
  QPushButton* cancelButton_;
  QImage original_;
  QImage originalPreview_;
  QImage objectPreview_;
  int optimizeValue_ = kDefaultThreshold;
  bool cancel_ = true;
  bool closing_ = false;
};
