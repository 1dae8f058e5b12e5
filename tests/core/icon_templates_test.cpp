/*
 * Tests the geometry of icon templates: each kind's body box and corner on square and non-square
 * pages, no body for None or an empty page, the maskable safe circle, an outline that agrees with
 * Contains, FitInside, BodyCoverage summing to the shape's area, and the round trip between keys
 * and kinds. The last test checks that choosing a template changes neither the flattened page nor
 * the icon sizes.
 */
#include "core/icon_templates.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/icon_document.h"

namespace {

constexpr double kRootHalf = 0.70710678118654752;

// Compares each edge to within 1e-9, which is enough for the exact fractions in the rows below.
void ExpectRect(const QRectF& got, const QRectF& want, const char* what) {
  EXPECT_NEAR(got.left(), want.left(), 1e-9) << what;
  EXPECT_NEAR(got.top(), want.top(), 1e-9) << what;
  EXPECT_NEAR(got.width(), want.width(), 1e-9) << what;
  EXPECT_NEAR(got.height(), want.height(), 1e-9) << what;
}

// Each template's body box on pages of several sizes, a page that is not square included, and
// the points on either side of the box's left edge and of the corner's diagonal.
TEST(IconTemplates, BodyBoxesAndEdgesPerPageSize) {
  const struct {
    // In the macOS rows, the box is scaled from the shorter side and centred. For 300 × 600 the
    // scale is 300/1024, giving a side of 824 × 300/1024 = 241.40625, a left edge of 29.296875 and
    // a top of (600 − 241.40625)/2 = 179.296875.
    const char* what;
    IconTemplate kind;
    QSizeF page;
    // For maskable the box is a 10% margin around 80% of the side, and its radius is half the box
    // side (409.6 of 819.2), so the body is a circle.
    QRectF box;
    double cornerRadius;  // the circular corner the body's corner stands for; 0: square corners
  } rows[] = {
      {"macOS 1024", IconTemplate::MacOS, {1024, 1024}, {100, 100, 824, 824}, 185.4},
      {"macOS 512", IconTemplate::MacOS, {512, 512}, {50, 50, 412, 412}, 92.7},
      {"macOS 16", IconTemplate::MacOS, {16, 16}, {1.5625, 1.5625, 12.875, 12.875}, 2.896875},
      {"macOS wide", IconTemplate::MacOS, {1024, 512}, {306, 50, 412, 412}, 92.7},
      {"macOS tall",
       IconTemplate::MacOS,
       {300, 600},
       {29.296875, 179.296875, 241.40625, 241.40625},
       54.31640625},
      {"iOS 512", IconTemplate::Ios, {512, 512}, {0, 0, 512, 512}, 0.2237 * 512},
      {"iOS 1024", IconTemplate::Ios, {1024, 1024}, {0, 0, 1024, 1024}, 0.2237 * 1024},
      {"maskable 1024", IconTemplate::Maskable, {1024, 1024}, {102.4, 102.4, 819.2, 819.2}, 409.6},
      {"maskable 16", IconTemplate::Maskable, {16, 16}, {1.6, 1.6, 12.8, 12.8}, 6.4},
      {"GNOME 128", IconTemplate::Gnome, {128, 128}, {8, 8, 112, 112}, 0},
      {"GNOME 1024", IconTemplate::Gnome, {1024, 1024}, {64, 64, 896, 896}, 0},
      {"GNOME wide", IconTemplate::Gnome, {256, 128}, {72, 8, 112, 112}, 0},
      {"Windows plate 512", IconTemplate::WindowsPlate, {512, 512}, {128, 128, 256, 256}, 0},
      {"Windows tile 24", IconTemplate::WindowsTile, {24, 24}, {4, 4, 16, 16}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const TemplateGeometry g = TemplateGeometryFor(row.kind, row.page);
    const BodyShape& body = g.Body;
    ExpectRect(body.Box, row.box, "box");
    const QPointF c = row.box.center();
    // Points 0.01 inside and outside the left and bottom edges, at the centre's height or width,
    // pin where each edge lies.
    EXPECT_TRUE(body.Contains(c));
    EXPECT_TRUE(body.Contains({row.box.left() + 0.01, c.y()}));
    EXPECT_FALSE(body.Contains({row.box.left() - 0.01, c.y()}));
    EXPECT_TRUE(body.Contains({c.x(), row.box.bottom() - 0.01}));
    EXPECT_FALSE(body.Contains({c.x(), row.box.bottom() + 0.01}));
    const QPointF corner = row.box.topLeft();
    // Square corners are checked just inside and just outside the top-left corner point.
    if (row.cornerRadius == 0) {
      EXPECT_TRUE(body.Contains(corner + QPointF(0.01, 0.01)));
      EXPECT_FALSE(body.Contains(corner - QPointF(0.01, 0.01)));
      continue;
    }
    // The corner crosses the diagonal where a circular corner of its radius would.
    const double at = row.cornerRadius * (1 - kRootHalf);
    // The slack is 1% of the radius, so larger corners get a proportionally wider margin.
    const double slack = 0.01 * row.cornerRadius;
    EXPECT_TRUE(body.Contains(corner + QPointF(at + slack, at + slack)));
    EXPECT_FALSE(body.Contains(corner + QPointF(at - slack, at - slack)));
  }
}

TEST(IconTemplates, NoneAndEmptyPagesHaveNoBody) {
  for (const auto& [kind, page] : {std::pair{IconTemplate::None, QSizeF(512, 512)},
                                   std::pair{IconTemplate::MacOS, QSizeF(0, 512)}}) {
    const TemplateGeometry g = TemplateGeometryFor(kind, page);
    // Both the None template and a zero-width page give an empty box, no contained points and no
    // guides.
    EXPECT_TRUE(g.Body.Box.isEmpty());
    EXPECT_FALSE(g.Body.Contains({256, 256}));
    EXPECT_TRUE(g.Guides.empty());
  }
}

// The maskable body is the safe circle of 80 % of the side: inside and outside along a slant.
TEST(IconTemplates, TheSafeCircleHasFortyPercentRadius) {
  const TemplateGeometry g = TemplateGeometryFor(IconTemplate::Maskable, {500, 500});
  EXPECT_TRUE(g.FitToShape);
  // On a 500 page the radius is 40% of the side, 200, centred at 250; each angle is checked 0.05
  // inside and outside.
  const double r = 200;
  for (double angle : {0.3, 1.0, 2.2, 4.0, 5.5}) {
    const QPointF dir(std::cos(angle), std::sin(angle));
    EXPECT_TRUE(g.Body.Contains(QPointF(250, 250) + dir * (r - 0.05))) << angle;
    EXPECT_FALSE(g.Body.Contains(QPointF(250, 250) + dir * (r + 0.05))) << angle;
  }
}

// The outline the canvas draws and the export cuts along agrees with the shape test, except
// within a pixel of the edge.
TEST(IconTemplates, OutlineAgreesWithTheShape) {
  for (IconTemplate kind :
       {IconTemplate::MacOS, IconTemplate::Ios, IconTemplate::Maskable, IconTemplate::Gnome}) {
    const BodyShape body = TemplateGeometryFor(kind, {256, 256}).Body;
    const QPainterPath outline = body.Outline();
    for (int y = 0; y < 256; y += 3) {
      for (int x = 0; x < 256; x += 3) {
        // Every third pixel is sampled at its centre; points whose one-pixel neighbours disagree
        // with Contains lie near the edge and are skipped.
        const QPointF p(x + 0.5, y + 0.5);
        bool nearEdge = false;
        for (QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
          nearEdge |= body.Contains(p + d) != body.Contains(p);
        }
        if (nearEdge) continue;
        ASSERT_EQ(outline.contains(p), body.Contains(p)) << x << "," << y;
      }
    }
  }
}

TEST(IconTemplates, FitInsideKeepsProportionsAndCentres) {
  const struct {
    const char* what;
    BodyShape body;
    QSizeF content;
    QRectF want;
  } rows[] = {
      {"wide into a box",
       BodyShape{{100, 100, 824, 824}},
       {300, 200},
       {100, 512 - 824.0 / 3, 824, 824.0 * 2 / 3}},
      {"tall into a box", BodyShape{{0, 0, 100, 50}}, {10, 40}, {50 - 6.25, 0, 12.5, 50}},
      // A square in a circle of radius 100: its half diagonal is the radius.
      {"square into a circle",
       BodyShape{{0, 0, 200, 200}, 100, 2},
       {7, 7},
       {100 - 100 * kRootHalf, 100 - 100 * kRootHalf, 200 * kRootHalf, 200 * kRootHalf}},
  };
  for (const auto& row : rows) {
    const QRectF got = row.body.FitInside(row.content);
    EXPECT_NEAR(got.left(), row.want.left(), 1e-6) << row.what;
    EXPECT_NEAR(got.top(), row.want.top(), 1e-6) << row.what;
    EXPECT_NEAR(got.width(), row.want.width(), 1e-6) << row.what;
    EXPECT_NEAR(got.height(), row.want.height(), 1e-6) << row.what;
  }
  const BodyShape box{{0, 0, 10, 10}};
  // Content of zero width yields an empty rectangle.
  EXPECT_TRUE(box.FitInside({0, 5}).isEmpty());
}

// Coverage adds up to the shape's area, is whole inside and nothing far outside.
TEST(IconTemplates, CoverageAddsUpToTheArea) {
  const struct {
    const char* what;
    BodyShape body;
    int side;
    double area;
  } rows[] = {
      {"circle", TemplateGeometryFor(IconTemplate::Maskable, {300, 300}).Body, 300,
       M_PI * 120 * 120},
      {"box", BodyShape{{10.25, 20.5, 100.5, 50.25}}, 160, 100.5 * 50.25},
  };
  for (const auto& row : rows) {
    double sum = 0;
    for (int y = 0; y < row.side; ++y) {
      for (int x = 0; x < row.side; ++x) {
        const double c = BodyCoverage(row.body, x, y);
        ASSERT_GE(c, 0.0);
        ASSERT_LE(c, 1.0);
        sum += c;
      }
    }
    // The tolerance is 0.1% of the area.
    EXPECT_NEAR(sum, row.area, row.area * 1e-3) << row.what;
  }
  const BodyShape circle = TemplateGeometryFor(IconTemplate::Maskable, {300, 300}).Body;
  EXPECT_EQ(BodyCoverage(circle, 150, 150), 1.0);
  EXPECT_EQ(BodyCoverage(circle, 0, 0), 0.0);
  // The circle's centre is at 150 and its radius is 120, so column 29 lies entirely outside, while
  // pixel (30, 140) is only partly covered.
  const double edge = BodyCoverage(circle, 29, 150);  // the circle's left edge is at x = 30
  EXPECT_EQ(edge, 0.0);
  EXPECT_GT(BodyCoverage(circle, 30, 140), 0.0);
  EXPECT_LT(BodyCoverage(circle, 30, 140), 1.0);
}

TEST(IconTemplates, KeysRoundTripAndUnknownKeysAreRefused) {
  for (const IconTemplateName& n : IconTemplateNames()) {
    // Every listed kind's key must map back to that same kind.
    EXPECT_EQ(IconTemplateFromKey(IconTemplateKey(n.Kind)), n.Kind) << n.Key;
  }
  EXPECT_EQ(IconTemplateNames().front().Kind, IconTemplate::None);
  // Lookup refuses "MacOS" and the empty string.
  EXPECT_EQ(IconTemplateFromKey(QStringLiteral("MacOS")), std::nullopt);
  EXPECT_EQ(IconTemplateFromKey(QString()), std::nullopt);
}

// The template is only drawn on the canvas: the flattened page and every icon size stay the
// pixels of the layers.
TEST(IconTemplates, TheOverlayStaysOutOfThePageImages) {
  IconDocument doc;
  // Passing false starts with no layers; the picture layer below is the only one.
  doc.InitDocument(64, 64, false);
  QImage art(64, 64, QImage::Format_ARGB32);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) art.setPixel(x, y, qRgba(x * 4, y * 4, 77, 255));
  }
  doc.Model.Layers().push_back(LayerFromPicture(art, 64, 64));
  doc.RebuildComposite(false);
  const QImage page = doc.PageComposite();
  const QImage small = doc.SizeImage(16);
  // One opaque layer flattens to the art's exact pixels.
  ASSERT_EQ(page, art);
  doc.SetTemplate(IconTemplate::MacOS);
  // The page is rebuilt after the template is set, so any overlay drawn into the composite would
  // show up in the comparisons below.
  doc.RebuildComposite(false);
  EXPECT_EQ(doc.PageComposite(), page);
  EXPECT_EQ(doc.MainComposite(), page);
  EXPECT_EQ(doc.SizeImage(16), small);
}

}  // namespace
