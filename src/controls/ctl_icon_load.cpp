/*
 * Shows a list of image records as a horizontal row of equal cells that can be scrolled. DrawIcon
 * paints each shown record into the strip_ image. The child widget picture1_ paints that image
 * through the event filter, and the scroll bar slides the child to the left. Clicks on the child
 * choose selected_, GetImage copies out the chosen record's image, and double clicks emit Dbclick.
 * SetImageRecords sizes the child to one cell per shown record, and resizeEvent repaints the row
 * whenever records exist.
 */
#include "ctl_icon_load.h"

#include <QMouseEvent>
#include <QPainter>

#include "controls/resource_init.h"
#include "imaging/argb.h"
#include "imaging/caption_text.h"
#include "imaging/rounding.h"

CtlIconLoad::CtlIconLoad(QWidget* parent)
    : QWidget(parent), picture1_(new QWidget(this)), hs1_(new QScrollBar(Qt::Horizontal, this)) {
  InitControlResources();
  picture1_->installEventFilter(this);
  picture1_->setAttribute(Qt::WA_OpaquePaintEvent);
  picture1_->resize(0, 0);
  // Scrolling moves the whole picture widget left by the scroll value instead of repainting it at
  // an offset.
  connect(hs1_, &QScrollBar::valueChanged, this, [this](int v) { picture1_->move(-v, 0); });
  hs1_->setSingleStep(kCellWidth / 4);  // an arrow click moves a quarter of a cell
  SetColor(color_);
  resize(sizeHint());
}

void CtlIconLoad::ReadProperties(const PropertyBag& bag) {
  if (auto v = bag.ReadInt32(QStringLiteral("Color"))) SetColor(*v);
}

PropertyBag CtlIconLoad::WriteProperties() const {
  PropertyBag bag;
  bag.WriteInt32(QStringLiteral("Color"), color_);
  return bag;
}

void CtlIconLoad::SetColor(int oleColor) {
  color_ = oleColor;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor::fromRgba(OleColorToARGB(oleColor, 255)));
  setPalette(pal);
  // The background comes from the palette's Window colour, and auto-fill makes Qt paint it.
  setAutoFillBackground(true);
}

void CtlIconLoad::Clear() {
  records_.clear();
  selected_ = -1;
  // Only the width is reset, so the height stays for the next records.
  picture1_->resize(0, picture1_->height());
  strip_ = QImage();
}

void CtlIconLoad::SetImageRecords(const QList<ImageRecord>& records) {
  Clear();
  records_ = records;
  picture1_->resize(StripWidth(), height() - kScrollHeight);
}

void CtlIconLoad::GetBestFitInfo(float sourceWidth, float sourceHeight, float boxWidth,
                                 float boxHeight, float& x, float& y, float& width, float& height) {
  // Only a source larger than the box shrinks, and smaller pictures keep their size. Source
  // 200x100 in a 100x60 box gives a 0.5 and b 0.6, so the picture becomes 100x50 at x 0 and y 5.
  if (sourceWidth > boxWidth || sourceHeight > boxHeight) {
    const float a = boxWidth / sourceWidth;
    const float b = boxHeight / sourceHeight;
    if (a >= b) {
      height = boxHeight;
      width = sourceWidth * b;
    } else {
      width = boxWidth;
      height = sourceHeight * a;
    }
  } else {
    width = sourceWidth;
    height = sourceHeight;
  }
  // The gap is rounded and then halved with integer division, so a gap of 7 gives an offset of 3.
  x = static_cast<float>(RoundHalfEven(boxWidth - width) / 2);
  y = static_cast<float>(RoundHalfEven(boxHeight - height) / 2);
}

void CtlIconLoad::DrawCell(QPainter& p, ImageRecord& record, int n, int stripHeight) {
  const int left = kCellWidth * n;
  record.Cell = QRect(left, 0, kCellWidth, stripHeight);
  // The index comes from the record's place in records_, so the record passed in must be an
  // element of that list.
  const int index = static_cast<int>(&record - records_.data());
  // With nothing selected, the first shown cell drawn becomes the selection.
  if (selected_ < 0) selected_ = index;
  const ARGB fill =
      index == selected_ ? MakeARGB(100, 255, 255, 255) : MakeARGB(255, 255, 255, 255);
  p.fillRect(QRect(left, 0, kCellWidth - 1, stripHeight), QColor::fromRgba(fill));
  float fx = 0, fy = 0, fw = 0, fh = 0;
  // The picture gets the cell's height minus 40 pixels: 10 above it and room below for the size
  // label at stripHeight - 20.
  GetBestFitInfo(record.Width, record.Height, kCellWidth, stripHeight - 40, fx, fy, fw, fh);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  p.drawImage(
      QRect(RoundHalfEven(left + fx), RoundHalfEven(fy + 10), RoundHalfEven(fw), RoundHalfEven(fh)),
      record.Image);
  const QString label = QStringLiteral(" %1x %2").arg(record.Width).arg(record.Height);
  DrawCaptionText(p, label, left + LabelOffset(record.Width), stripHeight - 20,
                  QStringLiteral("Verdana"), 8, MakeARGB(200, 0, 0, 0), FontRegular, false, 200,
                  true);
}

void CtlIconLoad::DrawIcon() {
  const int w = std::max(1, picture1_->width());
  const int h = std::max(1, picture1_->height());
  strip_ = QImage(w, h, QImage::Format_ARGB32);
  strip_.fill(QColor(192, 192, 192));
  hs1_->setPageStep(kCellWidth);
  QPainter p(&strip_);
  int n = 0;
  for (ImageRecord& record : records_) {
    // Hidden records take no cell, so n counts only shown records and cells stay packed with no
    // gaps.
    if (!Shown(record)) continue;
    DrawCell(p, record, n++, h);
  }
  p.end();
  picture1_->update();
  hs1_->setMinimum(0);
  // The scroll range is set again after each repaint so that it follows the picture widget's
  // current width.
  hs1_->setMaximum(picture1_->width());
}

void CtlIconLoad::GetImage(QImage& mImage) const {
  if (selected_ < 0 || selected_ >= records_.size()) return;
  // The image is copied, so later changes to the record do not reach the caller. With no valid
  // selection, mImage is left untouched.
  mImage = records_[selected_].Image.copy();
}

void CtlIconLoad::PressAt(QPoint pos) {
  // A click outside every cell clears the selection, and DrawIcon then selects the first shown
  // cell again.
  selected_ = -1;
  for (int i = 0; i < records_.size(); ++i) {
    const ImageRecord& r = records_[i];
    // Cells not yet drawn have an empty rectangle and can never be hit.
    if (Shown(r) && !r.Cell.isEmpty() && r.Cell.contains(pos)) {
      selected_ = i;
      break;
    }
  }
  DrawIcon();
}

void CtlIconLoad::SetSelectedIndex(int index) {
  // Out-of-range indices and hidden records are ignored, and the old selection stays.
  if (index < 0 || index >= records_.size() || !Shown(records_[index])) return;
  selected_ = index;
  DrawIcon();
}

int CtlIconLoad::StripWidth() const {
  int shown = 0;
  for (const ImageRecord& r : records_) shown += Shown(r) ? 1 : 0;
  return kCellWidth * shown;
}

// Qt delivers a hidden widget's resize when it is first shown, after the dialog has loaded the
// file, so a loaded strip keeps its width of one cell per image instead of the bar's width.
void CtlIconLoad::resizeEvent(QResizeEvent*) {
  hs1_->setGeometry(0, height() - kScrollHeight, width(), kScrollHeight);
  const int stripWidth = records_.isEmpty() ? hs1_->width() : StripWidth();
  picture1_->setGeometry(0, 0, stripWidth, height() - kScrollHeight);
  if (!records_.isEmpty()) DrawIcon();
}

bool CtlIconLoad::eventFilter(QObject* watched, QEvent* event) {
  if (watched != picture1_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Paint: {
      QPainter p(picture1_);
      p.fillRect(picture1_->rect(), QColor(192, 192, 192));
      if (!strip_.isNull()) p.drawImage(0, 0, strip_);
      // The paint event is consumed here, so the child never runs its own painting.
      return true;
    }
    case QEvent::MouseButtonPress:
      PressAt(static_cast<QMouseEvent*>(event)->position().toPoint());
      return true;
    case QEvent::MouseButtonDblClick:
      emit Dbclick();
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}
