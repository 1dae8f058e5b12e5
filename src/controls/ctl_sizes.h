#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

// The strip of icon sizes: every size as it will be written, largest first, each on a light and
// on a dark background and labelled with its size and how it is made. Sizes are drawn at one
// device pixel per icon pixel, the two tiles side by side or, where the pair is too wide, one
// above the other; a tile wider than the strip is shown at half (or a quarter...) and says so. It
// never sees the document: the window hands it the images and the marks.
class CtlSizes : public QWidget {
  Q_OBJECT

 public:
  struct Item {
    int Size = 0;
    // Premultiplied ARGB32 is painted as it is; any other format (straight ARGB32) is
    // converted once and the conversion kept while the image's key stays.
    QImage Image;
    bool Drawn = false;         // drawn by hand, else made from the page
    bool ChangedSince = false;  // drawn by hand and the page changed since
    bool FromSource = false;    // derived, its SVG layers drawn from their source at this size
    // Where Image differs from the image last given for this size, in its pixels, so only that
    // part is painted again; empty for anywhere. Read only when the image's key changed.
    QRect Changed = QRect();
  };

  explicit CtlSizes(QWidget* parent = nullptr);

  // What an item's kind is called in its row and in its accessible name.
  static QString KindText(const Item& item);

  // Replaces the items; an image whose pixels did not change keeps its prepared conversion and is
  // not painted again, nor is the rest of a changed one when the list is the same as before.
  void SetItems(const std::vector<Item>& items);
  // Lets go of the items' images until the next SetItems, so whoever made them can write into
  // them in place meanwhile; the strip paints empty tiles until then.
  void ReleaseImages();
  const std::vector<Item>& Items() const { return items_; }
  int ItemCount() const { return int(items_.size()); }
  // The size being edited is highlighted; 0 for none.
  void SetEdited(int size);
  int Edited() const { return edited_; }
  // The item with the keyboard focus frame.
  int Current() const { return current_; }

  // Where item i lies (widget coordinates), its tiles at the scale shown, and that scale: 1 for
  // one device pixel per icon pixel, 2 for half of that, and so on.
  QRect ItemRect(int i) const;
  QRect LightTile(int i) const;
  QRect DarkTile(int i) const;
  int Reduction(int i) const;
  // "16 x 16, drawn by hand": what a screen reader calls item i.
  QString ItemName(int i) const;
  int ItemAt(QPoint at) const;
  // The height the items take at the current width.
  int ContentHeight() const;
  QSize sizeHint() const override;

 signals:
  void Clicked(int size);
  void DoubleClicked(int size);
  // The context menu over `size` (0: over no size) at a global point.
  void MenuRequested(int size, QPoint globalPos);

 public:
  // What a press on item i does for a keyboard or an assistive tool: the click.
  void Press(int i);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Placed {
    QRect Row, Light, Dark;
    int Reduction = 1;
  };
  void Relayout();
  void SetCurrent(int i);
  // Asks for the part `pixels` of item i's image to be painted again (all of it when empty).
  void UpdateImage(size_t i, const QRect& pixels);
  // Item i's image premultiplied, as it is or from the kept conversion.
  QImage PaintedOf(size_t i);

  std::vector<Item> items_;
  std::vector<QImage> converted_;  // by item; only for images not premultiplied already
  std::vector<qint64> convertedKeys_;
  std::vector<qint64> shownKeys_;  // by item: the key of the image last given
  std::vector<Placed> placed_;
  qreal layoutRatio_ = 0;
  int edited_ = 0;
  int current_ = 0;
};
