#include "ctl_layers.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "controls/painted_accessible.h"
#include "controls/mouse_codes.h"
#include "controls/resource_init.h"
#include "imaging/caption_text.h"
#include "imaging/draw_image.h"
#include "imaging/rounding.h"

namespace {

// Child r is row r counted from the top, as the list shows it: the top layer first.
class LayerRowAccessible : public ElementAccessible<CtlLayers> {
 public:
  using ElementAccessible::ElementAccessible;

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return QString();
    const CtlLayers::Item& item = control_->Items()[Layer()];
    if (t == QAccessible::Name) {
      const QString name = QStringLiteral("Icon %1").arg(Layer() + 1);
      return item.isVisible ? name : name + QStringLiteral(", hidden");
    }
    if (t == QAccessible::Description) {
      return QStringLiteral("Layer %1 of %2, %3, opacity %4%")
          .arg(Layer() + 1)
          .arg(Count())
          .arg(item.isVisible ? QStringLiteral("shown") : QStringLiteral("hidden"))
          .arg(qRound(item.Opacity * 100));
    }
    return QString();
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    s.selectable = true;
    s.focusable = true;
    s.selected = control_->SelectedIndex() == Layer();
    s.focused = s.selected && control_->hasFocus();
    s.disabled = !control_->isEnabled();
    return s;
  }

 protected:
  int Count() const override { return control_->ItemCount(); }
  QRect LocalRect() const override {
    const int top = index_ * CtlLayers::kRowHeight - control_->Vs1()->value();
    return QRect(0, top, control_->width() - control_->Vs1()->width(), CtlLayers::kRowHeight);
  }
  bool Actionable() const override { return control_->isEnabled(); }
  void Press() override { control_->ChooseLayer(Layer(), Qt::NoModifier); }

 private:
  int Layer() const { return Count() - 1 - index_; }
};

class LayerListAccessible : public PaintedContainerAccessible<CtlLayers, LayerRowAccessible> {
 public:
  explicit LayerListAccessible(CtlLayers* list)
      : PaintedContainerAccessible(list, QAccessible::List, QStringLiteral("Layers")) {}

 protected:
  int ElementCount() const override { return static_cast<CtlLayers*>(widget())->ItemCount(); }
};

QAccessibleInterface* LayerListFactory(const QString& key, QObject* object) {
  if (key != QLatin1String("CtlLayers")) return nullptr;
  auto* c = qobject_cast<CtlLayers*>(object);
  return c ? new LayerListAccessible(c) : nullptr;
}

}  // namespace

namespace {
constexpr int kScrollWidth = 17;
constexpr int kThumbBox = 40;
constexpr int kThumbMaxHeight = 32;

// The 40 x 40 cell of faint squares behind each thumbnail, drawn once and blended per row.
const QImage& CheckerCell() {
  static const QImage cell = [] {
    QImage img(kThumbBox, kThumbBox, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QColor square(0, 0, 0, 30);
    for (int row = 0; row < kThumbBox / 5; ++row) {
      for (int x = (row % 2 == 0) ? 5 : 0; x < kThumbBox; x += 10) {
        p.fillRect(QRect(x, row * 5, 5, 5), square);
      }
    }
    return img;
  }();
  return cell;
}

// The (0, 0, w, h) part of `image` scaled to `fit` by nearest neighbour, sampling at pixel
// centres, premultiplied for drawing. Only the thumbnail's pixels are read, never the whole image,
// so a 512-pixel layer costs 1280 samples. Samples past the image stay transparent, as a source
// rectangle beyond the image draws nothing there.
QImage NearestScaled(const QImage& image, int w, int h, QSize fit) {
  QImage out(fit.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  if (image.isNull() || w <= 0 || h <= 0 || fit.isEmpty()) return out;
  const QImage source = image.format() == QImage::Format_ARGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < fit.height(); ++y) {
    const int sy = static_cast<int>((y + 0.5) * h / fit.height());
    if (sy >= source.height()) break;
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < fit.width(); ++x) {
      const int sx = static_cast<int>((x + 0.5) * w / fit.width());
      if (sx >= source.width()) break;
      line[x] = qPremultiply(in[sx]);
    }
  }
  return out;
}

}  // namespace

CtlLayers::CtlLayers(QWidget* parent) : QWidget(parent), vs1_(new QScrollBar(Qt::Vertical, this)) {
  InitControlResources();
  InstallAccessibleFactoryOnce<&LayerListFactory>();
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Keyboard only: a click keeps leaving the focus where it was.
  setFocusPolicy(Qt::TabFocus);
  vs1_->setFocusPolicy(Qt::NoFocus);
  vs1_->setEnabled(false);
  connect(vs1_, &QScrollBar::valueChanged, this, &CtlLayers::RefreshDraw);
}

void CtlLayers::Clean() {
  items_.clear();
  rowRects_.clear();
  // Kept for the refill that follows almost every Clean: a new 3 MB buffer costs more in page
  // faults than drawing the whole list.
  spare_ = std::move(list_);
  list_ = QImage();
  update();
}

void CtlLayers::LoadImage(const QImage& new_Img, int Width, int Height, double Opacity,
                          bool isVisible) {
  // The list only reads its thumbnails, so sharing the layer's pixels is as safe as a copy.
  items_.append(Item{new_Img, Width, Height, Opacity, isVisible});
}

void CtlLayers::UpdateImage(const QImage& new_Img, int Width, int Height, int Index, double Opacity,
                            bool isVisible) {
  if (Index < 0 || Index >= items_.size()) return;
  items_[Index] = Item{new_Img, Width, Height, Opacity, isVisible};
}

QSize CtlLayers::FitThumbnail(int w, int h) {
  if (w <= 0 || h <= 0) return QSize(0, 0);
  if (w > kThumbBox || h > kThumbMaxHeight) {
    const double sx = static_cast<double>(kThumbBox) / w;
    const double sy = static_cast<double>(kThumbMaxHeight) / h;
    if (sx <= sy) return QSize(kThumbBox, RoundHalfEven(h * sx));
    return QSize(RoundHalfEven(w * sy), kThumbMaxHeight);
  }
  return QSize(w, h);
}

void CtlLayers::DrawChecker(QPainter& p, int top) { p.drawImage(0, top, CheckerCell()); }

void CtlLayers::PaintRow(QPainter& p, const Item& item, int layer, int top, int listWidth) {
  const QRectF row(0, top, listWidth, kRowHeight);
  if (layer == selectedIndex_)
    p.fillRect(row, QColor(205, 236, 254));
  else if (!item.isVisible)
    p.fillRect(row, QColor(230, 230, 230));
  DrawChecker(p, top);
  const QSize fit = FitThumbnail(item.Width, item.Height);
  const QImage& scaled = ScaledThumbnail(item, fit);
  DrawImageWithOpacity(p, scaled, static_cast<float>(item.Opacity),
                       (kThumbBox - fit.width()) / 2, top + (kThumbBox - fit.height()) / 2,
                       fit.width(), fit.height(), 0, 0, fit.width(), fit.height());
  DrawCaptionText(p, QStringLiteral("Icon %1").arg(layer + 1), 45, top + 13,
                  QStringLiteral("Verdana"), 8, MakeARGB(255, 0, 0, 0), FontRegular, false, 200,
                  true);
  // The separator from x -1 to the list's width: one full row of pixels. Filled rather than
  // stroked, which in Qt 6.4 costs a thread hand-off per line.
  p.fillRect(QRect(0, top + 39, listWidth, 1), QColor(150, 150, 150));
}

// A row's pixels depend only on its item, its number, the highlight and the list width, all in
// the key: an unchanged row is copied from the last drawing instead of being painted again.
void CtlLayers::DrawRow(QPainter& p, int r) {
  const int count = items_.size();
  const int layer = count - 1 - r;
  const Item& item = items_[layer];
  const int top = kRowHeight * r;
  const int listWidth = list_.width();
  rowRects_[r] = QRectF(0, top, listWidth, kRowHeight);
  const RowKey key{item.Thumbnail.cacheKey(), item.Width,        item.Height, item.Opacity,
                   item.isVisible,            layer == selectedIndex_, listWidth};
  const auto cached = rowCache_.constFind(layer);
  if (cached != rowCache_.cend() && cached->Key == key) {
    const size_t bytes = static_cast<size_t>(listWidth) * 4;
    for (int y = 0; y < kRowHeight; ++y) {
      std::memcpy(list_.scanLine(top + y), cached->Pixels.constScanLine(y), bytes);
    }
    // Its scaled thumbnail stays at hand for when only the highlight or the opacity changes.
    const auto scaled = scaled_.constFind(key.Thumb);
    if (scaled != scaled_.cend()) scaledUsed_.insert(key.Thumb, *scaled);
    return;
  }
  if (!p.isActive()) {
    p.begin(&list_);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  }
  p.fillRect(QRect(0, top, listWidth, kRowHeight), Qt::white);
  PaintRow(p, item, layer, top, listWidth);
  if (count <= kRowCacheLimit) {
    rowCache_.insert(layer, RowEntry{key, list_.copy(0, top, listWidth, kRowHeight)});
  }
}

const QImage& CtlLayers::ScaledThumbnail(const Item& item, QSize fit) {
  const qint64 key = item.Thumbnail.cacheKey();
  auto used = scaledUsed_.find(key);
  if (used != scaledUsed_.end() && used->Image.size() == fit && used->Width == item.Width &&
      used->Height == item.Height) {
    return used->Image;
  }
  auto cached = scaled_.find(key);
  if (cached != scaled_.end() && cached->Image.size() == fit && cached->Width == item.Width &&
      cached->Height == item.Height) {
    return scaledUsed_.insert(key, *cached)->Image;
  }
  ScaledEntry entry{NearestScaled(item.Thumbnail, item.Width, item.Height, fit), item.Width,
                    item.Height};
  return scaledUsed_.insert(key, std::move(entry))->Image;
}

void CtlLayers::DrawLayers() {
  const int count = items_.size();
  const int listHeight = kRowHeight * count + 2;
  vs1_->setGeometry(width() - kScrollWidth, 0, kScrollWidth, height());
  const int listWidth = std::max(1, width() - kScrollWidth - 1);
  // The same size again (most refreshes) reuses the buffer.
  const QSize listSize(listWidth, listHeight);
  if (list_.size() != listSize) {
    list_ = spare_.size() == listSize ? std::move(spare_)
                                      : QImage(listSize, QImage::Format_ARGB32);
  }
  spare_ = QImage();
  // The rows cover all but the two lines at the bottom.
  for (int y = kRowHeight * count; y < listHeight; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(list_.scanLine(y));
    std::fill(line, line + listWidth, 0xFFFFFFFFu);
  }
  UpdateScrollBar(listHeight);
  rowRects_ = QList<QRectF>(count);
  scaledUsed_.clear();
  QPainter p;  // begun on the first row that has to be painted
  for (int r = 0; r < count; ++r) DrawRow(p, r);
  if (p.isActive()) p.end();
  for (auto it = rowCache_.begin(); it != rowCache_.end();) {
    it = it.key() >= count || count > kRowCacheLimit ? rowCache_.erase(it) : std::next(it);
  }
  // Keep only what this list shows, so removed layers release their thumbnails.
  scaled_.swap(scaledUsed_);
  scaledUsed_.clear();
}

void CtlLayers::UpdateScrollBar(int listHeight) {
  if (height() >= listHeight) {
    vs1_->setValue(0);
    vs1_->setMaximum(0);  // a disabled bar shows no thumb left over from a longer list
    vs1_->setEnabled(false);
    return;
  }
  const int max = listHeight - height();
  vs1_->setMaximum(max);
  vs1_->setPageStep(max);
  vs1_->setEnabled(true);
}

void CtlLayers::RefreshDraw() { update(); }

void CtlLayers::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  if (!list_.isNull()) p.drawImage(0, -vs1_->value(), list_);
  const int r = items_.size() - 1 - selectedIndex_;
  if (hasFocus() && selectedIndex_ >= 0 && r >= 0 && r < rowRects_.size()) {
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rowRects_[r].toAlignedRect().translated(0, -vs1_->value()).adjusted(1, 1, -2, -3));
  }
}

void CtlLayers::resizeEvent(QResizeEvent*) {
  vs1_->setGeometry(width() - kScrollWidth, 0, kScrollWidth, height());
  UpdateScrollBar(list_.isNull() ? 0 : list_.height());
  RefreshDraw();
}

void CtlLayers::mousePressEvent(QMouseEvent* event) {
  const int count = items_.size();
  if (count == 0) return;
  const QPointF pos = event->position();
  const double px = RoundHalfEven(pos.x());
  const double py = RoundHalfEven(vs1_->value() + pos.y());
  for (int r = 0; r < rowRects_.size(); ++r) {
    const QRectF& row = rowRects_[r];
    if (px >= row.left() && px < row.right() && py >= row.top() && py < row.bottom()) {
      selectedIndex_ = std::max(0, count - 1 - r);
      break;
    }
  }
  emit LayerMouseDown(MouseButtonCode(event->button()), ShiftStateCode(event->modifiers()),
                      static_cast<float>(pos.x()), static_cast<float>(pos.y()));
}

void CtlLayers::ScrollToRow(int r) {
  const int top = kRowHeight * r;
  if (top < vs1_->value()) {
    vs1_->setValue(top);
  } else if (top + kRowHeight > vs1_->value() + height()) {
    vs1_->setValue(top + kRowHeight - height());
  }
}

void CtlLayers::ChooseLayer(int layer, Qt::KeyboardModifiers modifiers) {
  const int count = items_.size();
  if (layer < 0 || layer >= count) return;
  const int r = count - 1 - layer;
  selectedIndex_ = layer;
  ScrollToRow(r);
  const QPointF centre(width() / 2.0, kRowHeight * r + kRowHeight / 2.0 - vs1_->value());
  const bool hadFocus = hasFocus();
  QPointer<CtlLayers> self(this);
  emit LayerMouseDown(MouseButtonCode(Qt::LeftButton), ShiftStateCode(modifiers),
                      static_cast<float>(centre.x()), static_cast<float>(centre.y()));
  if (!self) return;
  // The owner sends the focus to the canvas after a click; the next arrow key would then move
  // the layer instead of the selection.
  if (hadFocus && !hasFocus() && isVisible()) setFocus(Qt::OtherFocusReason);
  update();
  NotifyAccessibleState(this, r);
  NotifyAccessibleFocus(this, r);
}

void CtlLayers::keyPressEvent(QKeyEvent* event) {
  const int count = items_.size();
  const int current = selectedIndex_ >= 0 && selectedIndex_ < count ? selectedIndex_ : -1;
  int layer = -1;
  switch (event->key()) {
    case Qt::Key_Up:
      layer = current < 0 ? count - 1 : std::min(current + 1, count - 1);
      break;
    case Qt::Key_Down:
      layer = current < 0 ? count - 1 : std::max(current - 1, 0);
      break;
    case Qt::Key_Home:
      layer = count - 1;
      break;
    case Qt::Key_End:
      layer = 0;
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  if (count > 0 && layer != current) ChooseLayer(layer, event->modifiers());
}

void CtlLayers::focusInEvent(QFocusEvent* event) {
  update();
  QWidget::focusInEvent(event);
}

void CtlLayers::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}
