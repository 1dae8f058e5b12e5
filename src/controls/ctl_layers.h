#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QScrollBar>
#include <QWidget>

// The layer list: one 40-pixel row per layer, top layer first, each with a checkerboard-backed
// thumbnail and the caption "Icon n". It keeps its own copies of the thumbnails, draws the whole
// list into an off-screen image and scrolls it with its own scroll bar Vs1. It never sees the
// document: the window fills it with LoadImage / UpdateImage.
class CtlLayers : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 40;

  struct Item {
    QImage Thumbnail;
    int Width = 0;
    int Height = 0;
    double Opacity = 1.0;
    bool isVisible = true;
  };

  explicit CtlLayers(QWidget* parent = nullptr);

  void Clean();
  void LoadImage(const QImage& new_Img, int Width, int Height, double Opacity, bool isVisible);
  void UpdateImage(const QImage& new_Img, int Width, int Height, int Index, double Opacity,
                   bool isVisible);
  void DrawLayers();
  void RefreshDraw();

  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int index) { selectedIndex_ = index; }
  // Selects `layer` as a click on its row does (LayerMouseDown with the left button at the row's
  // centre), scrolled into view. A keyboard user keeps the focus here even where the owner hands
  // it to the canvas after a click. Up and Down (Home, End) do this for the neighbouring row.
  void ChooseLayer(int layer, Qt::KeyboardModifiers modifiers);

  int ItemCount() const { return items_.size(); }
  const QList<Item>& Items() const { return items_; }
  // Row r counted from the top, in list coordinates (rebuilt by every DrawLayers).
  const QList<QRectF>& RowRects() const { return rowRects_; }
  const QImage& ListImage() const { return list_; }
  QScrollBar* Vs1() const { return vs1_; }
  // The thumbnail size for a layer of w x h: fitted into 40 x 32, never enlarged.
  static QSize FitThumbnail(int w, int h);

 signals:
  void LayerMouseDown(int button, int shift, float x, float y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The item's thumbnail already scaled to `fit`, drawn once per image version: scaling a
  // 512-pixel layer at every refresh is what made a long list slow. Keyed on the image's
  // cacheKey, which changes with every write.
  const QImage& ScaledThumbnail(const Item& item, QSize fit);
  void UpdateScrollBar(int listHeight);
  void ScrollToRow(int r);
  // Draws row r into the list image, from the row cache when nothing in it changed.
  void DrawRow(QPainter& p, int r);
  void PaintRow(QPainter& p, const Item& item, int layer, int top, int listWidth);
  static void DrawChecker(QPainter& p, int top);

  // Rows are cached for lists up to this length; longer lists are painted row by row.
  static constexpr int kRowCacheLimit = 1000;
  struct RowKey {
    qint64 Thumb = 0;
    int Width = 0;
    int Height = 0;
    double Opacity = 1.0;
    bool Visible = true;
    bool Selected = false;
    int ListWidth = 0;
    bool operator==(const RowKey&) const = default;
  };
  struct RowEntry {
    RowKey Key;
    QImage Pixels;
  };
  QHash<int, RowEntry> rowCache_;  // by layer index
  struct ScaledEntry {
    QImage Image;
    int Width = 0;
    int Height = 0;
  };
  QList<Item> items_;
  QHash<qint64, ScaledEntry> scaled_;      // by the source image's cacheKey
  QHash<qint64, ScaledEntry> scaledUsed_;  // the entries the current DrawLayers used
  QList<QRectF> rowRects_;
  QImage list_;
  QImage spare_;  // the list image Clean let go of, reused when the list keeps its size
  QScrollBar* vs1_;
  int selectedIndex_ = -1;
};
