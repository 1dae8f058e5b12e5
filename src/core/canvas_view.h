#pragma once

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>

#include "core/crop_selection.h"
#include "core/icon_layer.h"
#include "core/icon_templates.h"
#include "imaging/argb.h"

// One canvas scroll bar (Hs1 or Vs1) as the view sees it.
struct ScrollBarModel {
  int Max = 10;
  int Value = 5;
  int LargeChange = 1;
  bool Enabled = false;
  // The scroll position as a ratio. Unrounded: while a bar is enabled its range is the page's
  // overhang in canvas pixels, so the page moves pixel by pixel and a zoom about the pointer can
  // put the page back under it.
  double Fraction() const;
};

struct SavedViewState {
  double Zoom = 1.0;
  int HScrollValue = 5;
  int VScrollValue = 5;
  int HScrollMax = 10;
  int VScrollMax = 10;
  bool HScrollEnabled = false;
  bool VScrollEnabled = false;
};

// The dotted frame around the selected layer.
struct SelectionFrame {
  QRect Rect;
  bool Visible = false;
};

// The canvas view: zoom, scroll bars, the opening zoom animation, and drawing of the page onto the
// canvas. Knows nothing of widgets: the window feeds it the canvas size and paints what it renders.
class CanvasView {
 public:
  double Zoom = 0.0;
  SavedViewState SavedView;
  int MaxZoom = 20;
  float ZoomStep = 0.0f;
  float ZoomTarget = 1.0f;
  bool Zooming = false;
  bool Animating = false;  // the zoom animation timer runs
  ScrollBarModel Hs1;
  ScrollBarModel Vs1;
  int SceneWidth = 0;
  int SceneHeight = 0;
  SelectionFrame SelectedShape;
  // The page-width box's "Change" tag: set when the page width changes, read by Original Size.
  bool PageWidthChanged = false;

  // Command-bar buttons this view owns: Zoom In, Zoom Out, Original Size.
  bool ZoomInEnabled = true;
  bool ZoomOutEnabled = true;
  bool OriginalSizePressed = false;

  // The pixel grid over the page; shown from kPixelGridZoom screen pixels per page pixel up.
  bool PixelGrid = true;

  // The platform template drawn over the page (never into it).
  IconTemplate Template = IconTemplate::None;

  static constexpr ARGB kCanvasGrey = 0xFF808080u;
  static constexpr double kPixelGridZoom = 6.0;
  // Mid grey at partial alpha: darker than light pixels, lighter than dark ones.
  static constexpr ARGB kPixelGridColor = 0x70808080u;
  // The template: a dark veil outside the body, guides in a cyan that shows on light and dark.
  static constexpr ARGB kTemplateTint = 0x60000000u;
  static constexpr ARGB kTemplateLine = 0xE000B4F0u;
  static constexpr ARGB kTemplateFineLine = 0x5000B4F0u;

  // The zoom ladder. Above 1/5 it climbs by 0.2 to 1 and by 2 from there to MaxZoom; below 1/5 it
  // goes on in unit fractions. A zoom off the ladder (a fit zoom) steps to the neighbouring rung.
  double ZoomAbove(double zoom) const;
  // The next zoom down for a page of the given size: below 1/5 only while the page does not fit
  // the canvas yet. Returns `zoom` itself at the bottom of the ladder.
  double ZoomBelow(double zoom, int pageWidth, int pageHeight) const;
  // The largest zoom that shows the whole page on a canvas of the given size with the page
  // outline in view: a whole number from 1 up to maxZoom, else the largest rung below 1 that fits.
  static double FitZoom(int pageWidth, int pageHeight, int sceneWidth, int sceneHeight,
                        int maxZoom);

  // Resets the view for a new or opened document and starts the opening animation.
  void StartOpeningAnimation();
  // One tick of the animation; returns false once it has stopped.
  bool AnimationTick();

  void ZoomIn(int pageWidth, int pageHeight);
  void ZoomOut(int pageWidth, int pageHeight);
  // Shows the whole page at FitZoom, centred.
  void Fit(int pageWidth, int pageHeight);
  // Steps `steps` rungs up the ladder (down when negative) keeping the page point under the canvas
  // point `at` where it is, along each axis on which the page overhangs the canvas; along the
  // others the page is centred. Returns false when the ladder's end left the zoom as it was.
  bool ZoomAt(int steps, QPointF at, int pageWidth, int pageHeight);
  // Scrolls by canvas pixels through the enabled bars' values, as dragging them would. Returns
  // whether the page moved.
  bool ScrollBy(int dx, int dy);
  // Toggles Original Size; `pageSizeChanged` is the page-width box's "Change" tag (cleared here).
  void ToggleOriginalSize(int pageWidth, int pageHeight, bool& pageSizeChanged);
  // The canvas was resized to sceneWidth x sceneHeight.
  void Resize(int sceneWidth, int sceneHeight, int pageWidth, int pageHeight);
  // Run before every redraw: a bar is enabled exactly when the page at the current zoom reaches
  // past the canvas along it. One with nothing to scroll is disabled and centred, one that gains
  // something to scroll gets its range, whatever the view command before left behind (a saved
  // view restored on a canvas of another size, a page growing from the Properties panel, the
  // opening animation).
  void SettleScrollBars(int pageWidth, int pageHeight);

  // Paints the whole canvas (SceneWidth x SceneHeight) onto `surface`: grey canvas, page
  // background, outline, the composite at the current zoom, and places the selection frame for
  // `selected` (nullptr when no layer is selected). With a crop selection the page outside it is
  // dimmed.
  void RenderCanvas(QPainter& surface, const QImage& composite, ARGB background,
                    const IconLayer* selected, float opacity = 1.0f,
                    CropSelection* crop = nullptr);

  // Fills the page area with the background colour or the checkerboard and trims the overflow.
  void DrawPageBackground(QPainter& surface, int left, float top, int width, int height,
                          ARGB background) const;
  void PlaceSelectionFrame(const IconLayer* selected, int pageWidth, int pageHeight);

  // The canvas pixels that show `pageArea` of a page of the given size (a rectangle of page
  // pixels, which may reach past the page), with a pixel to spare on each side for the rounding of
  // scaled drawing and the layer frame drawn on the layer's edge.
  QRect CanvasRectOf(const QRect& pageArea, int pageWidth, int pageHeight) const;

  // The page's top-left on the canvas for a page of the given on-screen size.
  QPoint PageOrigin(double shownWidth, double shownHeight) const;

  // Canvas pixels are device pixels, so that a whole zoom shows each page pixel as a whole
  // square on any screen scale. A widget measures its size and the pointer in logical pixels;
  // these give the canvas pixels they cover at a device pixel ratio of `ratio`.
  static QSize DeviceSize(QSize logical, double ratio);
  static QPointF DevicePoint(QPointF logical, double ratio);

 private:
  void SetScrollMaxima(int pageWidth, int pageHeight, bool setLargeChangeAndEnable);
  // Draws the lines between the page pixels over the shown page (origin, g x h on the canvas).
  void DrawPixelGrid(QPainter& surface, QPoint origin, int g, int h, int pageWidth,
                     int pageHeight) const;
  // Draws the template's guides over the shown page and dims the page outside its body, in thin
  // canvas-pixel lines at any zoom.
  void DrawTemplate(QPainter& surface, QPoint origin, int g, int h, int pageWidth,
                    int pageHeight) const;
  bool PageFits(double zoom, int pageWidth, int pageHeight) const;

 public:
  // Zoom In and Zoom Out as the ladder's ends allow at the current zoom, page and canvas.
  void SettleZoomButtons(int pageWidth, int pageHeight);

 private:
  // The checkerboard of a transparent page, kept while its size stays: filling it square by
  // square costs several times a copy of the page, and a drag repaints it on every move.
  const QImage& Checkerboard(int width, int height) const;
  mutable QImage checkerboard_;
  // The page point the last ZoomAt aimed at. While the page fits the canvas it is centred and
  // the point drifts away from the pointer; the next notch at the same place, with nothing else
  // moved in between, aims at the same page point again, so a small page zoomed up lands with
  // the pixel the user pointed at under the pointer.
  struct ZoomAnchor {
    QPointF Canvas, Page;
    double Zoom = 0;
    int HValue = 0, VValue = 0;
    bool Valid = false;
  } anchor_;
};
