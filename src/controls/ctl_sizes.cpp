/*
 * Lays out, paints and drives the strip of icon sizes, and shows each row to assistive tools as a
 * checkable button. SetItems replaces the items, keeps earlier premultiplied conversions whose
 * size and image key still match, and chooses between repainting only the changed pixels and
 * repainting everything. Relayout turns the width and device pixel ratio into one placed row per
 * item. Painting, hit testing and UpdateImage all read those rows, so they must be rebuilt after
 * items_ changes. Pointer, key and menu input all go through SetCurrent and Press, which emit the
 * size of the chosen item.
 */
#include "ctl_sizes.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "controls/painted_accessible.h"

namespace {

constexpr int kMargin = 6;
constexpr int kGap = 6;
constexpr int kLabelHeight = 16;
constexpr int kRowSpacing = 6;
const QColor kLight(255, 255, 255);
const QColor kTileFrame(200, 200, 200);
const QColor kDark(43, 43, 43);
const QColor kEditedFill(204, 228, 247);
const QColor kEditedFrame(0, 120, 215);
const QColor kChangedMark(214, 110, 0);

// Item i is a button that edits its size (or, for a size made from the page, does nothing but
// take the focus); the size being edited is its checked one.
class SizeItemAccessible : public ElementAccessible<CtlSizes> {
 public:
  using ElementAccessible::ElementAccessible;

  // The description is given only for a reduced tile, for example "Shown at 1:2" when the tile is
  // drawn at half scale.
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return QString();
    if (t == QAccessible::Name) return control_->ItemName(index_);
    if (t == QAccessible::Description && control_->Reduction(index_) > 1) {
      return QStringLiteral("Shown at 1:%1").arg(control_->Reduction(index_));
    }
    return QString();
  }
  QAccessible::Role role() const override { return QAccessible::Button; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) return s;
    s.focusable = true;
    s.checkable = true;
    // Every item whose size equals the edited size reports as checked, so two items with the same
    // size would both be checked.
    s.checked = control_->Edited() == control_->Items()[size_t(index_)].Size;
    // An item counts as focused only while the strip itself has focus and that item is the current
    // one.
    s.focused = control_->hasFocus() && control_->Current() == index_;
    s.disabled = !control_->isEnabled();
    return s;
  }

 protected:
  int Count() const override { return control_->ItemCount(); }
  QRect LocalRect() const override { return control_->ItemRect(index_); }
  bool Actionable() const override { return control_->isEnabled(); }
  void Press() override { control_->Press(index_); }
};

class SizesAccessible : public PaintedContainerAccessible<CtlSizes, SizeItemAccessible> {
 public:
  explicit SizesAccessible(CtlSizes* strip)
      : PaintedContainerAccessible(strip, QAccessible::List, QStringLiteral("Sizes")) {}

 protected:
  int ElementCount() const override { return static_cast<CtlSizes*>(widget())->ItemCount(); }
};

// This returns an interface only for the "CtlSizes" class key and a real CtlSizes object; any
// other object gets null.
QAccessibleInterface* SizesFactory(const QString& key, QObject* object) {
  if (key != QLatin1String("CtlSizes")) return nullptr;
  auto* c = qobject_cast<CtlSizes*>(object);
  return c ? new SizesAccessible(c) : nullptr;
}

// A point on a whole device pixel, so an image drawn there maps its pixels one to one.
QPointF Snapped(QPoint logical, qreal ratio) {
  // For example, logical 3 at ratio 1.5 gives 4.5 device pixels, which rounds to 5, so the point
  // lands on 3.333 logical pixels.
  return QPointF(std::round(logical.x() * ratio) / ratio, std::round(logical.y() * ratio) / ratio);
}

}  // namespace

CtlSizes::CtlSizes(QWidget* parent) : QWidget(parent) {
  InstallAccessibleFactoryOnce<&SizesFactory>();
  // With tab focus only, a click selects a row but does not give the strip keyboard focus.
  setFocusPolicy(Qt::TabFocus);
  setAutoFillBackground(true);
}

void CtlSizes::SetItems(const std::vector<Item>& items) {
  std::vector<QImage> converted(items.size());
  std::vector<qint64> keys(items.size(), 0);
  for (size_t i = 0; i < items.size(); ++i) {
    // A conversion stays while the same image (same pixels, same key) is shown for the same size.
    for (size_t j = 0; j < items_.size(); ++j) {
      if (items_[j].Size == items[i].Size && convertedKeys_[j] == items[i].Image.cacheKey() &&
          !converted_[j].isNull()) {
        converted[i] = converted_[j];
        keys[i] = convertedKeys_[j];
      }
    }
  }
  // With the same sizes and marks the rows stay where they are: only what changed is painted.
  bool sameRows = items.size() == items_.size() && shownKeys_.size() == items.size();
  for (size_t i = 0; sameRows && i < items.size(); ++i) {
    const Item& a = items[i];
    const Item& b = items_[i];
    sameRows = a.Size == b.Size && a.Drawn == b.Drawn && a.ChangedSince == b.ChangedSince &&
               a.FromSource == b.FromSource;
  }
  std::vector<qint64> shown(items.size());
  for (size_t i = 0; i < items.size(); ++i) shown[i] = items[i].Image.cacheKey();
  // items_ is replaced before Relayout, so placed_ matches the new list before UpdateImage reads
  // placed_[i].
  items_ = items;
  converted_ = std::move(converted);
  convertedKeys_ = std::move(keys);
  // With 5 items and current 4, a new list of 3 moves current to 2. An empty list leaves current
  // at 0.
  current_ = std::clamp(current_, 0, std::max(ItemCount() - 1, 0));
  Relayout();
  if (sameRows) {
    for (size_t i = 0; i < items_.size(); ++i) {
      // Only rows whose image key changed are repainted, each limited to its Changed region.
      if (shown[i] != shownKeys_[i]) UpdateImage(i, items_[i].Changed);
    }
  } else {
    update();
  }
  shownKeys_ = std::move(shown);
}

void CtlSizes::UpdateImage(size_t i, const QRect& pixels) {
  const Placed& at = placed_[i];
  const qreal ratio = devicePixelRatioF();
  for (const QRect& tile : {at.Light, at.Dark}) {
    // An empty region means the whole image changed. A reduced tile has no one-to-one pixel
    // mapping. Either way the whole tile is repainted.
    if (pixels.isEmpty() || at.Reduction > 1) {
      update(tile);
      continue;
    }
    // The pixels' place at one device pixel each, widened to whole logical pixels.
    const QPointF origin = Snapped(tile.topLeft(), ratio);
    // With the tile at (6,30), ratio 2 and changed pixels (4,6,3,3), the part starts at (8,33) and
    // is 1.5 wide. It aligns to (8,33,2,2) and is then clipped to the tile.
    const QRectF part(origin + QPointF(pixels.x(), pixels.y()) / ratio,
                      QSizeF(pixels.width(), pixels.height()) / ratio);
    update(part.toAlignedRect() & tile);
  }
}

void CtlSizes::ReleaseImages() {
  // Only the images are dropped; PaintedOf returns a null image as it is, so the tiles are painted
  // empty.
  for (Item& item : items_) item.Image = QImage();
}

void CtlSizes::SetEdited(int size) {
  // Setting the same size again neither repaints nor notifies.
  if (edited_ == size) return;
  edited_ = size;
  // The current item moves to the last item with that size; with no match, for example size 0, it
  // stays put.
  for (int i = 0; i < ItemCount(); ++i) {
    if (items_[size_t(i)].Size == size) current_ = i;
  }
  update();
  NotifyAccessibleState(this, current_);
}

QRect CtlSizes::ItemRect(int i) const {
  // An index out of range gives an empty rectangle here, and a reduction of 1 below.
  return i >= 0 && i < int(placed_.size()) ? placed_[size_t(i)].Row : QRect();
}
QRect CtlSizes::LightTile(int i) const {
  return i >= 0 && i < int(placed_.size()) ? placed_[size_t(i)].Light : QRect();
}
QRect CtlSizes::DarkTile(int i) const {
  return i >= 0 && i < int(placed_.size()) ? placed_[size_t(i)].Dark : QRect();
}
int CtlSizes::Reduction(int i) const {
  return i >= 0 && i < int(placed_.size()) ? placed_[size_t(i)].Reduction : 1;
}

QString CtlSizes::KindText(const Item& item) {
  if (item.Drawn) return QStringLiteral("drawn by hand");
  return item.FromSource ? QStringLiteral("derived from SVG") : QStringLiteral("derived");
}

QString CtlSizes::ItemName(int i) const {
  // For example, "32 x 32, derived from SVG, changed since". An index out of range gives an empty
  // string.
  if (i < 0 || i >= ItemCount()) return QString();
  const Item& item = items_[size_t(i)];
  QString name = QStringLiteral("%1 x %1, ").arg(item.Size);
  name += KindText(item);
  if (item.ChangedSince) name += QStringLiteral(", changed since");
  return name;
}

int CtlSizes::ItemAt(QPoint at) const {
  // The first row containing the point wins; the margins and the gaps between rows give -1.
  for (int i = 0; i < int(placed_.size()); ++i) {
    if (placed_[size_t(i)].Row.contains(at)) return i;
  }
  return -1;
}

int CtlSizes::ContentHeight() const {
  // With no items the height is two margins, which is 12 pixels.
  return placed_.empty() ? 2 * kMargin : placed_.back().Row.bottom() + 1 + kMargin;
}

QSize CtlSizes::sizeHint() const { return QSize(200, ContentHeight()); }

void CtlSizes::Relayout() {
  const qreal ratio = devicePixelRatioF();
  placed_.clear();
  int y = kMargin;
  for (const Item& item : items_) {
    Placed p;
    // One device pixel per icon pixel: the light and dark tiles side by side, or one above the
    // other where the pair is too wide; halved until one tile fits the width.
    auto side = [&](int reduction) { return int(std::ceil(item.Size / ratio / reduction)); };
    const int room = width() - 2 * kMargin;
    while (side(p.Reduction) > room && p.Reduction < 64) p.Reduction *= 2;
    const int s = side(p.Reduction);
    const int tileTop = y + kLabelHeight + 2;
    p.Light = QRect(kMargin, tileTop, s, s);
    // With s = 64 and room 88, two tiles plus the gap need 134 pixels, so the dark tile goes below
    // the light one.
    if (2 * s + kGap <= room) {
      p.Dark = QRect(kMargin + s + kGap, tileTop, s, s);
    } else {
      p.Dark = QRect(kMargin, tileTop + s + kGap, s, s);
    }
    // The row is inset 2 pixels from each side and starts 2 pixels above the label. It ends 4
    // pixels below the dark tile, which is the lower or the only other tile.
    p.Row = QRect(2, y - 2, width() - 4, p.Dark.bottom() + 1 + 4 - (y - 2));
    y = p.Row.bottom() + 1 + kRowSpacing;
    placed_.push_back(p);
  }
  const int height = ContentHeight();
  // The minimum height is set only when it differs, so an unchanged layout requests nothing.
  if (minimumHeight() != height) setMinimumHeight(height);
  // The ratio is kept so that painting can tell when the screen scale changed since the last
  // layout.
  layoutRatio_ = ratio;
}

QImage CtlSizes::PaintedOf(size_t i) {
  const QImage& image = items_[i].Image;
  // Null and already-premultiplied images come back as they are. Other images are converted again
  // only when their cache key differs from the stored one.
  if (image.isNull() || image.format() == QImage::Format_ARGB32_Premultiplied) return image;
  if (converted_[i].isNull() || convertedKeys_[i] != image.cacheKey()) {
    converted_[i] = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    convertedKeys_[i] = image.cacheKey();
  }
  return converted_[i];
}

void CtlSizes::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.fillRect(event->rect(), palette().window());
  const qreal ratio = devicePixelRatioF();
  // After a move to a screen with another ratio, the rows are rebuilt before anything reads them.
  if (ratio != layoutRatio_) Relayout();
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& item = items_[i];
    const Placed& at = placed_[i];
    // Rows outside the dirty rectangle are skipped entirely, which is what makes UpdateImage's
    // partial repaints cheap.
    if (!at.Row.intersects(event->rect())) continue;
    if (item.Size == edited_) {
      p.fillRect(at.Row, kEditedFill);
      p.setPen(kEditedFrame);
      p.drawRect(at.Row.adjusted(0, 0, -1, -1));
    }
    // The dotted focus frame sits one pixel inside the edited row's solid frame, so both can show
    // together.
    if (hasFocus() && int(i) == current_) {
      QPen dotted(palette().color(QPalette::WindowText), 1, Qt::DotLine);
      p.setPen(dotted);
      p.drawRect(at.Row.adjusted(1, 1, -2, -2));
    }
    QString label = QStringLiteral("%1 x %1").arg(item.Size);
    if (at.Reduction > 1) label += QStringLiteral("  (1:%1)").arg(at.Reduction);
    const QRect labelRect(kMargin, at.Row.top() + 2, width() - 2 * kMargin, kLabelHeight);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter, label);
    QRect marksRect = labelRect;
    if (item.ChangedSince) {
      // The stale mark stands out in its own colour after the kind.
      const QString changed = QStringLiteral("changed since");
      p.setPen(kChangedMark);
      p.drawText(labelRect, Qt::AlignRight | Qt::AlignVCenter, changed);
      // The kind text is right-aligned to end where "changed since" begins.
      marksRect.setRight(labelRect.right() - p.fontMetrics().horizontalAdvance(changed));
      p.setPen(palette().color(QPalette::WindowText));
    }
    QString marks = KindText(item);
    if (item.ChangedSince) marks += QStringLiteral(" \u2022 ");
    p.drawText(marksRect, Qt::AlignRight | Qt::AlignVCenter, marks);
    const QImage image = PaintedOf(i);
    for (const auto& [tile, colour] : {std::pair{at.Light, kLight}, std::pair{at.Dark, kDark}}) {
      const QPointF origin = Snapped(tile.topLeft(), ratio);
      // The shown size can be fractional: 16 pixels at ratio 1.5 gives 10.667 logical pixels.
      const QSizeF shown(item.Size / ratio / at.Reduction, item.Size / ratio / at.Reduction);
      p.setPen(kTileFrame);
      // The frame reaches one pixel further up and left; the fill drawn next covers its inner
      // right and bottom edges.
      p.drawRect(QRectF(origin, shown).adjusted(-1, -1, 0, 0));
      p.fillRect(QRectF(origin, shown), colour);
      if (image.isNull()) continue;
      if (at.Reduction == 1) {
        // Scaled back by the ratio, each image pixel lands on one device pixel and the raster
        // engine copies it across as it is. (Giving the image the ratio instead would copy it.)
        p.save();
        p.translate(origin);
        p.scale(1 / ratio, 1 / ratio);
        p.drawImage(QPointF(0, 0), image);
        p.restore();
      } else {
        // Reduced tiles are smoothed. The hint is turned off again so later one-to-one draws are
        // not filtered.
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRectF(origin, shown), image, QRectF(image.rect()));
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
      }
    }
  }
}

void CtlSizes::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void CtlSizes::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // A new screen can change the ratio, and a new font can change how text is set, so the rows are
  // placed again and repainted.
  if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::FontChange) {
    Relayout();
    update();
  }
}

void CtlSizes::SetCurrent(int i) {
  if (i < 0 || i >= ItemCount()) return;
  current_ = i;
  update();
  NotifyAccessibleFocus(this, i);
}

void CtlSizes::Press(int i) {
  if (i < 0 || i >= ItemCount()) return;
  SetCurrent(i);
  emit Clicked(items_[size_t(i)].Size);
}

void CtlSizes::mousePressEvent(QMouseEvent* event) {
  const int i = ItemAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && i >= 0) Press(i);
}

void CtlSizes::mouseDoubleClickEvent(QMouseEvent* event) {
  const int i = ItemAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || i < 0) return;
  SetCurrent(i);
  emit DoubleClicked(items_[size_t(i)].Size);
}

void CtlSizes::contextMenuEvent(QContextMenuEvent* event) {
  int i = ItemAt(event->pos());
  QPoint at = event->globalPos();
  // A menu opened from the keyboard uses the current row and its centre. With no items the
  // pointer's result stays, which is -1 there.
  if (event->reason() == QContextMenuEvent::Keyboard && current_ < ItemCount()) {
    i = current_;
    at = mapToGlobal(ItemRect(i).center());
  }
  if (i >= 0) SetCurrent(i);
  // Size 0 stands for a menu over no item.
  emit MenuRequested(i >= 0 ? items_[size_t(i)].Size : 0, at);
}

void CtlSizes::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
      // SetCurrent ignores indices out of range, so Up on the first item and Down on the last do
      // nothing; End with no items passes -1 and is ignored.
      SetCurrent(current_ - 1);
      break;
    case Qt::Key_Down:
      SetCurrent(current_ + 1);
      break;
    case Qt::Key_Home:
      SetCurrent(0);
      break;
    case Qt::Key_End:
      SetCurrent(ItemCount() - 1);
      break;
    case Qt::Key_Space:
      Press(current_);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter does what a double click does: it draws a derived size by hand.
      if (current_ < ItemCount()) emit DoubleClicked(items_[size_t(current_)].Size);
      break;
    default:
      QWidget::keyPressEvent(event);
  }
}

void CtlSizes::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
  // Gaining focus announces the current item to assistive tools.
  NotifyAccessibleFocus(this, current_);
}

void CtlSizes::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // The repaint removes the dotted focus frame.
  update();
}
