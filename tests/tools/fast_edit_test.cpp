// Drags and stroke previews recomposite and repaint only where the page changed; what they leave
// must be what the plain full pass and a full repaint give.
#include <gtest/gtest.h>

#include <QPainter>
#include <QRandomGenerator>

#include "core/compositor.h"
#include "tool_fixtures.h"
#include "tools/stroke_drawing.h"
#include "tools/tool_geometry.h"

namespace {

// Each pixel takes its colour from the low 24 bits of one random word, and the remainder of that
// word by 3 picks its alpha: fully transparent, fully opaque, or the word's top byte. Transparent
// pixels can therefore still carry colour bits.
QImage RandomImage(QRandomGenerator& rng, int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const quint32 r = rng.generate();
      const quint32 alpha = r % 3 == 0 ? 0 : r % 3 == 1 ? 255 : (r >> 24);
      image.setPixel(x, y, (alpha << 24) | (r & 0xFFFFFF));
    }
  }
  return image;
}

// A 40 x 30 page at zoom 2 with a canvas image that follows every repaint the document asks for,
// whole or in part, the way the window's paint does.
class FastEditTest : public ::testing::Test, protected ToolHarness {
 protected:
  // Scene-sized image that every repaint paints into. After a partial repaint, pixels outside the
  // reported area keep what earlier passes left, so a reported area that is too small shows up as
  // a mismatch with a full render.
  QImage canvas;

  // Seven layers: one page-sized, one hanging off the bottom-left at a fractional y, one hidden,
  // the edited one at a fractional x, a clipping layer, the layer it clips and one on top.
  // Select(3) picks the edited layer, counting from 0.
  void SetUp() override {
    NewPage(doc, 40, 30, false);
    ShowPage(doc, 2.0, 7, 5);
    doc.DocumentReady = true;
    QRandomGenerator rng(88);
    AddLayer(doc, RandomImage(rng, 40, 30), 0, 0);
    AddLayer(doc, RandomImage(rng, 19, 13), -6, 20.5f);  // partly off the page
    doc.Model.Layers().back().Opacity = 0.55f;
    AddLayer(doc, RandomImage(rng, 9, 9), 3, 3).Visible = false;
    QImage edited = RandomImage(rng, 25, 17);
    edited.setPixel(4, 4, 0xFF00FF00u);  // under the drag's press
    AddLayer(doc, edited, 8.4f, 4);  // the edited one
    doc.Model.Layers().back().Opacity = 0.8f;
    AddLayer(doc, RandomImage(rng, 30, 22), 20, 2).ClipAbove = true;  // clips the next
    AddLayer(doc, RandomImage(rng, 33, 11), 1, 12);
    AddLayer(doc, RandomImage(rng, 12, 12), 20, 0.5f);
    doc.Model.Select(3);
    canvas = QImage(doc.View.SceneWidth, doc.View.SceneHeight,
                    QImage::Format_ARGB32_Premultiplied);
    // A whole-canvas change paints with no clip. An area change paints only that rectangle.
    doc.Hooks.CanvasChanged = [this](bool) { Paint(QRect()); };
    doc.Hooks.CanvasAreaChanged = [this](const QRect& area) { Paint(area); };
    // The first full rebuild fills the whole canvas, so later partial repaints start from a
    // correct picture.
    doc.RebuildComposite(true);
  }

  // A null area means an unclipped paint of the whole scene. Otherwise the clip keeps every pixel
  // outside the area as it was.
  void Paint(const QRect& area) {
    QPainter p(&canvas);
    if (!area.isNull()) p.setClipRect(area);
    doc.View.RenderCanvas(p, doc.Pages.Shown(), doc.Model.Background(), doc.Selected(), 1.0f,
                          &doc.Edit.Crop());
  }

  // Checks three things. The shown page equals a full premultiplied composition. The accumulated
  // canvas equals one full render of that page. The selected layer's partly refreshed
  // premultiplied copy equals one converted from scratch.
  void ExpectAsThePlainPass(const std::string& where) {
    const QImage page = ComposeLayersPremultiplied(doc.Model.Layers(), doc.Model.PageWidth(),
                                                   doc.Model.PageHeight());
    ASSERT_EQ(doc.Pages.Shown(), page) << where;
    QImage whole(canvas.size(), canvas.format());
    QPainter p(&whole);
    doc.View.RenderCanvas(p, page, doc.Model.Background(), doc.Selected(), 1.0f, &doc.Edit.Crop());
    p.end();
    ASSERT_EQ(canvas, whole) << where;
    // The layer's premultiplied copy, refreshed in part, equals one converted afresh.
    IconLayer fresh;
    fresh.SetImage(doc.Selected()->Image.copy());
    fresh.Opacity = doc.Selected()->Opacity;
    ASSERT_EQ(doc.Selected()->Premultiplied(), fresh.Premultiplied()) << where;
  }
};

TEST_F(FastEditTest, MoveDragAcrossThePageEdges) {
  tools.SelectTool(MoveTool);
  // Canvas point = view origin (7, 5) + zoom 2 × page point (12, 8), which lies inside the edited
  // layer.
  const QPointF press(7 + 2 * 12, 5 + 2 * 8);
  tools.PointerDown(1, 0, float(press.x()), float(press.y()));
  ASSERT_EQ(doc.Model.SelectedIndex(), 3);
  // Some points lie far outside the canvas on both sides, so the layer is pushed past every page
  // edge and then brought back.
  const QPointF moves[] = {{33, 23}, {30, 19}, {4, 2}, {-20, -14}, {60, 50}, {95, 61}, {34, 22}};
  for (const QPointF& m : moves) {
    tools.PointerMove(1, 0, float(m.x()), float(m.y()));
    ExpectAsThePlainPass("move to " + std::to_string(m.x()) + "," + std::to_string(m.y()));
  }
  // Released where the last move ended, so the release itself moves nothing further.
  tools.PointerUp(1, 0, 34, 22);
  ExpectAsThePlainPass("release");
  // The straight page, made once the drag ends, matches too.
  EXPECT_EQ(doc.Pages.LastComposite(),
            ComposeLayers(doc.Model.Layers(), doc.Model.PageWidth(), doc.Model.PageHeight()));
}

// One tool setup per case. shift is passed as the modifier argument of the pointer events and read
// as the Shift flag of the expected stroke.
struct StrokeCase {
  const char* name;
  ToolMode tool;
  FillMode fill;
  int lineWidth;
  int shift;
};

TEST_F(FastEditTest, StrokePreviewsRestoreAndRedrawOnlyWhatChanged) {
  const StrokeCase cases[] = {
      {"pencil", PencilTool, SolidFill, 1, 0},
      {"wide line", LineTool, SolidFill, 6, 0},
      {"ellipse up-left with shift", EllipseTool, SolidFill, 3, 1},
      {"radial filled ellipse", FilledEllipseTool, RadialGradientFill, 1, 0},
      {"rectangle", RectangleTool, SolidFill, 4, 0},
      {"horizontal gradient rectangle", FilledRectangleTool, HorizontalGradientFill, 1, 0},
      {"vertical gradient rectangle with shift", FilledRectangleTool, VerticalGradientFill, 1, 1},
  };
  const QPointF moves[] = {{60, 40}, {75, 52}, {40, 30}, {10, 6}, {-15, 70}, {90, 8}, {52, 44}};
  for (const StrokeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty history, so the single Undo at the end must take the layer
    // straight back to source.
    doc.ClearHistory();
    tools.SelectTool(c.tool);
    tools.SetFill(c.fill);
    tools.SetLineWidth(c.lineWidth);
    // Pristine pixels taken before the press. Every expected preview is drawn on a copy of these.
    const QImage source = doc.Selected()->Image.copy();
    const QPointF press(7 + 2 * 14, 5 + 2 * 9);
    tools.PointerDown(1, c.shift, float(press.x()), float(press.y()));
    // Holds only the press point in layer coordinates. It is never extended, so it is both the
    // stroke's start and the point list for the expected drawing.
    std::vector<QPointF> pencil{CanvasToLayer(doc, float(press.x()), float(press.y()))};
    for (const QPointF& m : moves) {
      tools.PointerMove(1, c.shift, float(m.x()), float(m.y()));
      // Each preview is the pristine image with this one stroke drawn.
      StrokeParams stroke;
      stroke.Mode = tools.Mode();
      stroke.Fill = c.fill;
      stroke.From = pencil.front();
      stroke.To = CanvasToLayer(doc, float(m.x()), float(m.y()));
      stroke.Shift = c.shift == 1;
      stroke.Start = colors.SwatchColors[0];
      stroke.End = colors.SwatchColors[1];
      stroke.Active = colors.SwatchColors[colors.ActiveSwatch];
      stroke.LineWidth = c.lineWidth;
      // Drawn afresh from the pristine image each time, so any leftover of an earlier preview in
      // the live layer fails the comparison.
      QImage expected = source.copy();
      DrawToolStroke(expected, stroke, pencil);
      const std::string where = "move to " + std::to_string(m.x()) + "," + std::to_string(m.y());
      ASSERT_EQ(doc.Selected()->Image, expected) << where;
      ExpectAsThePlainPass(where);
    }
    tools.PointerUp(1, c.shift, 52, 44);
    ExpectAsThePlainPass("release");
    ASSERT_EQ(doc.Pages.LastComposite(),
              ComposeLayers(doc.Model.Layers(), doc.Model.PageWidth(), doc.Model.PageHeight()));
    // Each case's stroke is one undo step: one Undo must give back the image from before the
    // press.
    doc.Undo();
    ASSERT_EQ(doc.Selected()->Image, source);
  }
}

}  // namespace
