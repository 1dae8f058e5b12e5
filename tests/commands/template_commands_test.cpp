#include "core/commands/template_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "command_fixtures.h"
#include "core/commands/menu_states.h"
#include "core/icon_templates.h"

using namespace fixtures;

namespace {

// An opaque `content` rectangle of distinct pixels inside a transparent image of `size`.
QImage Art(QSize size, const QRect& content) {
  QImage img(size, QImage::Format_ARGB32);
  img.fill(0);
  for (int y = content.top(); y <= content.bottom(); ++y) {
    for (int x = content.left(); x <= content.right(); ++x) {
      img.setPixel(x, y, qRgba(x * 3 % 256, y * 5 % 256, 200, 255));
    }
  }
  return img;
}

// The opaque pixels of the flattened page.
QRect OpaqueOnPage(IconDocument& doc) {
  const QImage& page = doc.PageComposite();
  QRect box;
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      if (qAlpha(page.pixel(x, y)) != 0) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

bool SquareInside(const BodyShape& body, const QRectF& r) {
  constexpr double e = 1e-9;
  return body.Contains(r.topLeft() + QPointF(e, e)) &&
         body.Contains(r.topRight() + QPointF(-e, e)) &&
         body.Contains(r.bottomLeft() + QPointF(e, -e)) &&
         body.Contains(r.bottomRight() + QPointF(-e, -e));
}

struct Snapshot {
  std::vector<QImage> Images;
  std::vector<LayerBounds> Bounds;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const IconDocument& doc) {
  Snapshot s;
  for (const IconLayer& l : doc.Model.Layers()) {
    s.Images.push_back(l.Image);
    s.Bounds.push_back(l.Bounds);
  }
  return s;
}

// A selected layer's opaque pixels end inside the body, centred, in their proportions, filling
// the body along their longer fitting side; one step, which undo takes back exactly.
TEST(FitToTemplate, PutsTheSelectedLayerIntoTheBody) {
  const struct {
    const char* what;
    IconTemplate kind;
    QSize page;
    QSize layer;
    QRect content;    // in the layer image
    QPointF at;       // the layer on the page
    double longSide;  // the content's side along which it fills the fitting area
  } rows[] = {
      {"macOS 512, wide",
       IconTemplate::MacOS,
       {512, 512},
       {400, 300},
       {50, 50, 300, 200},
       {10, 300},
       412},
      {"macOS 512, tall past the page",
       IconTemplate::MacOS,
       {512, 512},
       {200, 700},
       {0, 0, 100, 700},
       {-50, -100},
       412},
      {"maskable 256, square",
       IconTemplate::Maskable,
       {256, 256},
       {60, 60},
       {10, 10, 40, 40},
       {0, 0},
       0.8 * 256 / std::sqrt(2.0)},
      {"GNOME on a wide page",
       IconTemplate::Gnome,
       {256, 128},
       {50, 20},
       {0, 0, 50, 20},
       {200, 100},
       112},
      {"iOS 16, larger than the page",
       IconTemplate::Ios,
       {16, 16},
       {40, 40},
       {0, 0, 40, 40},
       {-12, -12},
       16},
      {"Windows tile 24", IconTemplate::WindowsTile, {24, 24}, {5, 3}, {0, 0, 5, 3}, {0, 0}, 16},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    IconDocument doc = Page(row.page.width(), row.page.height());
    AddLayer(doc, Art(row.layer, row.content), float(row.at.x()), float(row.at.y()));
    doc.SetTemplate(row.kind);
    doc.RebuildComposite(false);
    const Snapshot before = Take(doc);
    const int steps = Steps(doc);

    ASSERT_TRUE(FitToTemplate(doc));
    EXPECT_EQ(Steps(doc), steps + 1);
    const TemplateGeometry g = TemplateGeometryFor(row.kind, QSizeF(row.page));
    const QRect got = OpaqueOnPage(doc);
    ASSERT_FALSE(got.isEmpty());
    if (g.FitToShape) {
      EXPECT_TRUE(SquareInside(g.Body, QRectF(got))) << got.x() << "," << got.y();
    } else {
      EXPECT_TRUE(g.Body.Box.contains(QRectF(got)));
    }
    EXPECT_NEAR(QRectF(got).center().x(), g.Body.Box.center().x(), 1.0);
    EXPECT_NEAR(QRectF(got).center().y(), g.Body.Box.center().y(), 1.0);
    const double want = double(row.content.width()) / row.content.height();
    EXPECT_NEAR(double(got.width()) / got.height(), want,
                want * 2.0 / std::min(got.width(), got.height()));
    EXPECT_NEAR(std::max(got.width(), got.height()), row.longSide, 2.0);
    const IconLayer& layer = *doc.Selected();
    EXPECT_EQ(layer.BaseBounds, layer.Bounds);
    EXPECT_EQ(layer.HitRegion.boundingRect(), got);

    const Snapshot after = Take(doc);
    doc.Undo();
    EXPECT_EQ(Take(doc), before);
    doc.Redo();
    EXPECT_EQ(Take(doc), after);
  }
}

// With no layer selected the layers move together: their arrangement is scaled, not each one
// fitted on its own.
TEST(FitToTemplate, WithoutASelectionEveryLayerMovesAsOnePicture) {
  IconDocument doc = Page(128, 128);
  AddLayer(doc, Art({20, 20}, {0, 0, 20, 20}), 0, 0);
  AddLayer(doc, Art({20, 20}, {0, 0, 20, 20}), 60, 0);
  doc.Model.Select(-1);
  doc.SetTemplate(IconTemplate::WindowsTile);
  const int steps = Steps(doc);
  ASSERT_TRUE(FitToTemplate(doc));
  EXPECT_EQ(Steps(doc), steps + 1);
  const QRectF body = TemplateGeometryFor(IconTemplate::WindowsTile, {128, 128}).Body.Box;
  const double scale = body.width() / 80;
  const IconLayer& a = doc.Model.Layers()[0];
  const IconLayer& b = doc.Model.Layers()[1];
  for (const IconLayer* l : {&a, &b}) {
    EXPECT_TRUE(body.contains(QRectF(l->Bounds.X, l->Bounds.Y, l->Bounds.Width, l->Bounds.Height)));
    EXPECT_NEAR(l->Bounds.Width, 20 * scale, 1.0);
    EXPECT_NEAR(l->Bounds.Height, 20 * scale, 1.0);
  }
  EXPECT_NEAR(b.Bounds.X - a.Bounds.X, 60 * scale, 1.0);
  EXPECT_EQ(a.Bounds.Y, b.Bounds.Y);
  EXPECT_NEAR(a.Bounds.X, body.left(), 1.0);
  EXPECT_NEAR(b.Bounds.X + b.Bounds.Width, body.right(), 1.0);
}

// A size drawn by hand is a page like the main one: the fit acts there and leaves the main
// page alone.
TEST(FitToTemplate, ActsOnTheSizePageBeingEdited) {
  IconDocument doc = Page(64, 64);
  AddLayer(doc, Art({64, 64}, {0, 0, 64, 64}));
  doc.RebuildComposite(false);
  const QImage main = doc.MainComposite();
  ASSERT_TRUE(doc.DetachSize(32));
  ASSERT_EQ(doc.EditedSize(), 32);
  doc.SetTemplate(IconTemplate::MacOS);
  ASSERT_TRUE(FitToTemplate(doc));
  const QRect got = OpaqueOnPage(doc);
  EXPECT_TRUE(TemplateGeometryFor(IconTemplate::MacOS, {32, 32}).Body.Box.contains(QRectF(got)));
  EXPECT_EQ(got.width(), 24);  // the whole pixels inside the body's 3.125 to 28.875
  EXPECT_EQ(doc.MainComposite(), main);
}

// A layer still drawn from its drawing is drawn again at the new scale rather than resampled:
// it stays crisp, keeps its drawing (so its icon sizes still come from it), and its content lands
// in the body like any other layer's.
TEST(FitToTemplate, ALayerDrawnFromItsDrawingIsDrawnAgain) {
  // Transparent margins around an opaque square over the middle half, at any size.
  auto drawing = std::make_shared<Drawing>([](int x, int y, QSize size) {
    const QRect middle(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 2);
    return middle.contains(x, y) ? 0xFF2060C0u : 0u;
  });
  IconDocument doc = Page(512, 512);
  AddLayer(doc, drawing->Layer({512, 512}));
  doc.Selected()->AttachSource(drawing);
  doc.SetTemplate(IconTemplate::MacOS);
  doc.RebuildComposite(false);
  ASSERT_TRUE(doc.Selected()->RendersFromSource());

  ASSERT_TRUE(FitToTemplate(doc));
  const IconLayer& layer = *doc.Selected();
  EXPECT_TRUE(layer.RendersFromSource());
  EXPECT_EQ(layer.Image.size(), QSize(824, 824));  // the margins scaled with the content
  EXPECT_EQ(layer.Image, drawing->Layer({824, 824}));
  const QRect got = OpaqueOnPage(doc);
  const QRectF body = TemplateGeometryFor(IconTemplate::MacOS, {512, 512}).Body.Box;
  EXPECT_NEAR(got.left(), body.left(), 1.0);
  EXPECT_NEAR(got.right() + 1, body.right(), 1.0);
  EXPECT_NEAR(got.top(), body.top(), 1.0);
  EXPECT_EQ(layer.HitRegion.boundingRect(), got);
  EXPECT_TRUE(doc.SizesFromSources());

  doc.Undo();
  EXPECT_EQ(doc.Selected()->Image.size(), QSize(512, 512));
  EXPECT_TRUE(doc.Selected()->RendersFromSource());
}

// The Edit item's rule, and the command refusing without a step wherever the rule says no.
TEST(FitToTemplate, EnabledOnlyWithATemplateAndSomethingToFit) {
  const struct {
    const char* what;
    std::function<void(IconDocument&)> setUp;
    bool enabled;
  } rows[] = {
      {"no template", [](IconDocument& d) { d.SetTemplate(IconTemplate::None); }, false},
      {"a layer with pixels", [](IconDocument&) {}, true},
      {"a hidden layer", [](IconDocument& d) { d.Selected()->Visible = false; }, false},
      {"an IOS tile", [](IconDocument& d) { d.Selected()->ClipAbove = true; }, false},
      {"an empty layer", [](IconDocument& d) { d.InsertBlankLayer(8, 8); }, false},
      {"no selection", [](IconDocument& d) { d.Model.Select(-1); }, true},
      {"no selection, only hidden pixels",
       [](IconDocument& d) {
         d.Selected()->Visible = false;
         d.Model.Select(-1);
       },
       false},
      {"no document", [](IconDocument& d) { d.DocumentReady = false; }, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    IconDocument doc = Page(32, 32);
    AddLayer(doc, Art({16, 16}, {4, 4, 8, 8}));
    doc.SetTemplate(IconTemplate::Gnome);
    row.setUp(doc);
    EXPECT_EQ(ComputeEditMenu(doc, false).FitToTemplate, row.enabled);
    const int steps = Steps(doc);
    EXPECT_EQ(FitToTemplate(doc), row.enabled);
    EXPECT_EQ(Steps(doc), steps + (row.enabled ? 1 : 0));
  }
}

}  // namespace
