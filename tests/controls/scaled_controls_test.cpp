// The painted controls on a screen scaled to 200 %: pictures come from their 2x partners and
// land on device pixels one for one.
#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "controls/ctl_sizes.h"
#include "controls/ctl_tips.h"
#include "controls/ctl_title.h"
#include "controls/form_definition.h"
#include "controls/tool_barvs.h"
#include "watched_strip.h"

namespace {

// The largest difference of any channel between two images of one size.
int MaxDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 256;
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  int worst = 0;
  for (int r = 0; r < x.height(); ++r) {
    for (int c = 0; c < x.width(); ++c) {
      const QRgb p = x.pixel(c, r);
      const QRgb q = y.pixel(c, r);
      worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
    }
  }
  return worst;
}

// `picture` laid over the bar's background at the picture's own pixel size.
QImage OverBackground(const QImage& picture, QSize pixels) {
  QImage out(pixels, QImage::Format_ARGB32);
  out.fill(QColor(245, 246, 247));
  QPainter p(&out);
  p.drawImage(QRect(QPoint(0, 0), pixels), picture);
  return out;
}

TEST(ScaledControls, SizesShowOneIconPixelPerDevicePixel) {
  QImage icon(32, 32, QImage::Format_ARGB32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      icon.setPixel(x, y, qRgba((x * 41) & 0xFF, (y * 23) & 0xFF, (x ^ y) * 8, x < 16 ? 255 : 96));
    }
  }
  for (const QImage& image : {icon, icon.convertToFormat(QImage::Format_ARGB32_Premultiplied)}) {
    SCOPED_TRACE(image.format());
    CtlSizes strip;
    strip.resize(200, 200);
    strip.SetItems({CtlSizes::Item{32, image}});
    const qreal ratio = strip.devicePixelRatioF();
    ASSERT_GT(ratio, 1);
    EXPECT_EQ(strip.Reduction(0), 1);
    const QImage shot = strip.grab().toImage();
    for (const auto& [tile, colour] : {std::pair{strip.LightTile(0), QColor(Qt::white)},
                                       std::pair{strip.DarkTile(0), QColor(43, 43, 43)}}) {
      QImage expected(32, 32, QImage::Format_ARGB32_Premultiplied);
      expected.fill(colour);
      QPainter(&expected).drawImage(0, 0, icon);
      const QPoint origin(qRound(tile.x() * ratio), qRound(tile.y() * ratio));
      EXPECT_EQ(MaxDifference(shot.copy(QRect(origin, QSize(32, 32))), expected), 0);
    }
  }
}

TEST(ScaledControls, AChangedSizePixelIsPaintedAgainOverItsDevicePixel) {
  QImage icon(32, 32, QImage::Format_ARGB32_Premultiplied);
  icon.fill(qRgba(20, 40, 60, 255));
  WatchedStrip strip;
  strip.resize(200, 200);
  strip.SetItems({CtlSizes::Item{32, icon}});
  strip.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
  QCoreApplication::processEvents();
  const qreal ratio = strip.devicePixelRatioF();
  for (const QPoint pixel : {QPoint(0, 0), QPoint(5, 7), QPoint(31, 30)}) {
    SCOPED_TRACE(QStringLiteral("%1,%2").arg(pixel.x()).arg(pixel.y()).toStdString());
    strip.Painted = QRegion();
    strip.ReleaseImages();
    icon.setPixel(pixel, qRgba(pixel.x(), 200, 100, 255));
    strip.SetItems({CtlSizes::Item{32, icon, false, false, false, QRect(pixel, QSize(1, 1))}});
    QTRY_VERIFY(!strip.Painted.isEmpty());
    for (const QRect& tile : {strip.LightTile(0), strip.DarkTile(0)}) {
      // The tile's pixels start on the device pixel its corner rounds to.
      const QPointF device =
          QPointF(qRound(tile.x() * ratio), qRound(tile.y() * ratio)) + QPointF(pixel);
      const QRect logical = QRectF(device / ratio, QSizeF(1, 1) / ratio).toAlignedRect();
      EXPECT_TRUE((QRegion(logical) - strip.Painted).isEmpty());
      EXPECT_FALSE((QRegion(tile) - strip.Painted).isEmpty());  // and not the whole tile
    }
  }
}

TEST(ScaledControls, ToolBarPaintsAtDevicePixelsWithThe2xPictures) {
  const auto form = FormDefinition::Load(QStringLiteral(":/forms/mform.json"));
  ASSERT_TRUE(form);
  ToolBarvs bar;
  bar.resize(500, 44);
  bar.ReadProperties(form->Control(QStringLiteral("ToolBarvs1")));
  ASSERT_EQ(bar.devicePixelRatioF(), 2);
  EXPECT_EQ(bar.Surface().size(), QSize(1000, 88));
  EXPECT_EQ(bar.Surface().devicePixelRatio(), 2);
  // Button 1 (New) is neither hovered nor pressed: its picture stands on the background.
  const QRectF button = bar.ButtonRects()[0];
  const QPoint at(2 * (static_cast<int>(std::floor(button.x())) + 5), 2 * ((44 - 32) / 2));
  const QImage shown = bar.Surface().copy(QRect(at, QSize(64, 64)));
  EXPECT_LE(MaxDifference(shown, OverBackground(QImage(":/toolbar/New@2x.png"), {64, 64})), 2);
  // The 1x picture blown up is a different picture: the check above tells them apart.
  EXPECT_GT(MaxDifference(shown, OverBackground(QImage(":/toolbar/New.png"), {64, 64})), 40);
}

TEST(ScaledControls, CloseMarksAndBalloonUseTheirPartners) {
  CtlTitle title;
  const QPixmap close = title.CloseButon()->pixmap();
  EXPECT_EQ(close.size(), QSize(32, 32));
  EXPECT_EQ(close.devicePixelRatio(), 2);

  CtlTips tips;
  tips.SetTipString(QString(400, QLatin1Char('x')).replace(QStringLiteral("xxxx"), "xxx "));
  EXPECT_GT(tips.Balloon().height(), CtlTips::kBaseHeight - 5);  // stretched for the long text
  ASSERT_EQ(tips.Balloon2x().size(), tips.Balloon().size() * 2);
  EXPECT_EQ(tips.Image1()->pixmap().devicePixelRatio(), 2);
  // Above the text the balloon shows the 2x picture pixel for pixel.
  const QImage shown = tips.grab().toImage();
  ASSERT_EQ(shown.size(), tips.size() * 2);
  const QRect top(0, 0, tips.Balloon2x().width(), 2 * 12);
  EXPECT_EQ(MaxDifference(shown.copy(top), tips.Balloon2x().copy(top)), 0);
  // Its silhouette is the 1x one, each pixel as 2 x 2, so the window's shape fits it.
  for (int y = 0; y < tips.Balloon().height(); ++y) {
    for (int x = 0; x < tips.Balloon().width(); ++x) {
      const bool solid = tips.Balloon().pixel(x, y) != CtlTips::kKeyColor;
      for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)}) {
        const QPoint at = QPoint(2 * x, 2 * y) + d;
        ASSERT_EQ(solid, tips.Balloon2x().pixel(at) != CtlTips::kKeyColor) << x << "," << y;
      }
    }
  }
}

}  // namespace
