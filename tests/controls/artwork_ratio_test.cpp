// The 2x partners of the pictures and how the controls pick them by the device pixel ratio.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QPainter>

#include "controls/artwork_ratio.h"
#include "controls/cls_toolbar.h"
#include "controls/cursor_resources.h"
#include "controls/form_definition.h"
#include "controls/resource_init.h"
#include "controls/tool_barvs.h"

namespace {

QStringList OurPictures() {
  InitControlResources();
  QStringList out;
  QDirIterator it(QStringLiteral(":/"), {QStringLiteral("*.png")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (!path.startsWith(QStringLiteral(":/qt-project.org"))) out << path;
  }
  out.sort();
  return out;
}

TEST(Artwork, EveryPictureHasAPartnerDrawnAtTwiceTheSize) {
  const QStringList all = OurPictures();
  int pairs = 0;
  for (const QString& path : all) {
    if (path.contains(QStringLiteral("@2x"))) {
      EXPECT_TRUE(all.contains(QString(path).remove(QStringLiteral("@2x")))) << qPrintable(path);
      continue;
    }
    const QImage one(path);
    const QImage two(HighRatioPath(path));
    ASSERT_FALSE(one.isNull()) << qPrintable(path);
    ASSERT_FALSE(two.isNull()) << "no 2x partner for " << qPrintable(path);
    EXPECT_EQ(two.size(), one.size() * 2) << qPrintable(path);
    // Drawn again at the finer grid, not the 1x pixels doubled. The balloons keep their 1x
    // silhouette (the window's shape is cut from it), yet their outline is finer.
    const QImage doubled = one.convertToFormat(QImage::Format_ARGB32).scaled(
        two.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    EXPECT_NE(two.convertToFormat(QImage::Format_ARGB32), doubled) << qPrintable(path);
    ++pairs;
  }
  EXPECT_GE(pairs, 60);  // every folder of pictures is in the resources
}

TEST(Artwork, LoadingPicksThePartnerAboveRatioOne) {
  const QString path = QStringLiteral(":/controls/TitleClose.png");
  const struct {
    qreal ratio;
    QSize pixels;
    qreal imageRatio;
  } cases[] = {{1, {16, 16}, 1}, {1.25, {32, 32}, 2}, {1.5, {32, 32}, 2}, {2, {32, 32}, 2}};
  for (const auto& c : cases) {
    const QImage image = LoadArtwork(path, c.ratio);
    EXPECT_EQ(image.size(), c.pixels) << c.ratio;
    EXPECT_EQ(image.devicePixelRatio(), c.imageRatio) << c.ratio;
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(16, 16)) << c.ratio;
  }
}

TEST(Artwork, CursorsTakeThe2xPictureWithTheHotSpotOnTheSameTip) {
  for (const qreal ratio : {1.0, 1.5, 2.0}) {
    const QCursor cursor = GlyphCursor(QStringLiteral("PICK"), ratio);
    const int scale = ratio > 1 ? 2 : 1;
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32) * scale) << ratio;
    EXPECT_EQ(cursor.pixmap().devicePixelRatio(), scale) << ratio;
    EXPECT_EQ(cursor.hotSpot(), QPoint(9, 24) * scale) << ratio;
    // The hot spot pixel is the eyedropper's black tip in both pictures.
    const QImage picture = cursor.pixmap().toImage();
    EXPECT_EQ(picture.pixel(cursor.hotSpot()), qRgb(0, 0, 0)) << ratio;
  }
}

// Draws cell `cell` of the strip into a transparent image of the ratio, at (3, 2).
QImage DrawnCell(const ClsToolbar& strip, int cell, qreal ratio) {
  const int w = strip.CellWidth() + 6;
  const int h = strip.CellHeight() + 4;
  QImage out(qRound(w * ratio), qRound(h * ratio), QImage::Format_ARGB32_Premultiplied);
  out.setDevicePixelRatio(ratio);
  out.fill(Qt::transparent);
  QPainter p(&out);
  strip.DrawImage(p, 1.0f, 3, 2, strip.CellWidth(), strip.CellHeight(),
                  static_cast<float>(cell * strip.CellWidth()), 0);
  return out;
}

TEST(Artwork, ToolBarStripDrawsThePartnerPixelForPixelAt2x) {
  const auto form = FormDefinition::Load(QStringLiteral(":/forms/mform.json"));
  ASSERT_TRUE(form);
  ToolBarvs bar;
  bar.ReadProperties(form->Control(QStringLiteral("ToolBarvs1")));
  const ClsToolbar& strip = bar.Strip();
  ASSERT_FALSE(strip.HighRatioStrip().isNull());
  EXPECT_EQ(strip.HighRatioStrip().height(), 64);
  // Cell 5 is Undo (cell 4 is a separator's empty one).
  const struct {
    qreal ratio;
    QString picture;
  } cases[] = {{1, QStringLiteral(":/toolbar/Undo.png")},
               {2, QStringLiteral(":/toolbar/Undo@2x.png")}};
  for (const auto& c : cases) {
    const QImage drawn = DrawnCell(strip, 5, c.ratio);
    const QImage expected =
        QImage(c.picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QPoint at = QPoint(3, 2) * c.ratio;
    EXPECT_EQ(drawn.copy(QRect(at, expected.size())), expected) << c.ratio;
  }
  // Any change to the strip drops the partner, which no longer matches it.
  ClsToolbar copy = strip;
  copy.RemoveImage(0);
  EXPECT_TRUE(copy.HighRatioStrip().isNull());
}

TEST(Artwork, StripWithoutEveryPartnerHasNone) {
  ClsToolbar strip;
  strip.GetImageSize(16, 16);
  strip.LoadHighRatio(QStringLiteral("toolbar"), {QStringLiteral("Move.png"), QStringLiteral("1")});
  EXPECT_EQ(strip.HighRatioStrip().size(), QSize(64, 32));
  strip.LoadHighRatio(QStringLiteral("toolbar"),
                      {QStringLiteral("Move.png"), QStringLiteral("Missing.png")});
  EXPECT_TRUE(strip.HighRatioStrip().isNull());
  strip.LoadHighRatio(QStringLiteral("toolbar"), {QStringLiteral("New.png")});  // a 32-pixel one
  EXPECT_TRUE(strip.HighRatioStrip().isNull());
}

}  // namespace
