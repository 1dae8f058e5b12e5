/*
 * Tests the two slider controls by driving them the way a user and a stored form would. Each
 * CtlScroll2 test sizes a slider to 110 by 16, sets values from code or sends synthetic press,
 * drag and release events, and checks the thumb rectangle, the value and the signals caught by
 * QSignalSpy. Forms are loaded from JSON resources so that ReadProperties and WriteProperties can
 * be checked against stored controls. The CtlScroll test types into the value box and clicks its
 * step buttons, which it finds by their accessible names.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include <set>

#include "control_events.h"
#include "controls/ctl_scroll.h"
#include "controls/ctl_scroll2.h"
#include "controls/form_definition.h"

namespace {

// A 110-pixel slider (track 97 pixels from x = 6) as the main window's panels use them.
struct SliderFixture {
  CtlScroll2 slider;
  // The minimum and maximum are set before any test sets a value, so each value is placed within
  // that range.
  explicit SliderFixture(int min = 0, int max = 100) {
    slider.resize(110, 16);
    slider.SetMinValue(min);
    slider.SetMaxValue(max);
  }
  // Every event uses y = 8, halfway down the 16-pixel height, so only x decides where it lands.
  void Press(int x) { SendMouse(&slider, QEvent::MouseButtonPress, QPointF(x, 8)); }
  void DragTo(int x) { SendDrag(&slider, QPointF(x, 8)); }
  void Release(int x) { SendMouse(&slider, QEvent::MouseButtonRelease, QPointF(x, 8)); }
};

// The thumb's left edge is the value's share of the 97-pixel track, rounded half to even: 50 gives
// 48.5, so 48; 10 gives 9.7, so 10.
TEST(CtlScroll2, TrackAndThumbGeometry) {
  SliderFixture f;
  EXPECT_EQ(f.slider.TrackRect(), QRect(6, 1, 97, 5));
  QSignalSpy change(&f.slider, &CtlScroll2::Change);
  const struct {
    int value;
    int left;
  } cases[] = {{0, 0}, {50, 48}, {100, 97}, {10, 10}};  // 48.5 rounds to the even 48
  for (const auto& c : cases) {
    f.slider.SetValue(c.value);
    EXPECT_EQ(f.slider.ThumbRect().left(), c.left) << c.value;
  }
  EXPECT_EQ(f.slider.ThumbRect().top(), 7);
  EXPECT_EQ(f.slider.ThumbRect().width(), 97);
  EXPECT_EQ(change.count(), 0) << "setting Value from code raises nothing";
  // A maximum of zero falls back to 100, so 50 still maps to 48.
  f.slider.SetMaxValue(0);  // treated as 100
  f.slider.SetValue(50);
  EXPECT_EQ(f.slider.ThumbRect().left(), 48);
}

TEST(CtlScroll2, DraggingGivesPixelOffsetsSnappedAtBothEnds) {
  SliderFixture f;
  f.slider.SetValue(50);
  QSignalSpy change(&f.slider, &CtlScroll2::Change);
  // The press at 52 lands inside the thumb, which starts at 48 for the value 50.
  f.Press(52);
  std::set<int> seen;
  for (int x = 52; x <= 130; ++x) {
    f.DragTo(x);
    seen.insert(f.slider.Value());
  }
  EXPECT_EQ(f.slider.Value(), 100);
  EXPECT_TRUE(seen.count(98));
  EXPECT_FALSE(seen.count(99));
  // A drag leaves the thumb at pixel offsets, so the maximum puts it at 98 here, while
  // SetValue(100) put it at 97.
  EXPECT_EQ(f.slider.ThumbRect().left(), 6 + 97 - 5);
  for (int x = 130; x >= -60; --x) {
    f.DragTo(x);
    seen.insert(f.slider.Value());
  }
  f.Release(-60);
  EXPECT_EQ(f.slider.Value(), 0);
  EXPECT_EQ(f.slider.ThumbRect().left(), 1);
  EXPECT_TRUE(seen.count(2));
  EXPECT_FALSE(seen.count(1));
  for (int v = 2; v <= 98; ++v) EXPECT_TRUE(seen.count(v)) << v;
  // One Change per DragTo: 79 moves rightwards plus 191 leftwards. The release adds none.
  EXPECT_EQ(change.count(), (130 - 52 + 1) + (130 + 60 + 1));
  EXPECT_FALSE(change.first().at(0).toBool());
}

// The minimum is 1, yet a drag past the left end still reports 0.
TEST(CtlScroll2, BrushSliderDraggedFarLeftGivesZero) {
  SliderFixture f(1, 100);
  f.slider.SetValue(40);
  // The press lands 3 pixels inside the thumb's left edge, wherever the value 40 puts it.
  const int start = f.slider.ThumbRect().left() + 3;
  f.Press(start);
  for (int x = start; x >= -20; --x) f.DragTo(x);
  EXPECT_EQ(f.slider.Value(), 0);
}

TEST(CtlScroll2, PressOutsideThumbBandDoesNotDrag) {
  SliderFixture f;
  f.slider.SetValue(50);
  // At x = 20 the press is left of the thumb, which starts at 48, so the drag that follows must
  // not move the value.
  SendMouse(&f.slider, QEvent::MouseButtonPress, QPointF(20, 8));  // left of the thumb
  SendDrag(&f.slider, QPointF(60, 8));
  EXPECT_EQ(f.slider.Value(), 50);
}

TEST(CtlScroll2, DisabledSliderFadesThumbButStillReportsPointer) {
  const auto form = FormDefinition::Load(QStringLiteral(":/forms/mform.json"));
  ASSERT_TRUE(form.has_value());
  CtlScroll2 slider;
  slider.resize(110, 16);
  slider.ReadProperties(form->Control(QStringLiteral("CtlScroll21")));
  ASSERT_FALSE(slider.Enabled());
  ASSERT_FALSE(slider.Thumb().StripImage().isNull());
  QSignalSpy down(&slider, &CtlScroll2::MouseDown);
  QSignalSpy up(&slider, &CtlScroll2::MouseUp);
  // A disabled slider still raises MouseDown and MouseUp once each for a right click.
  Click(&slider, QPointF(3, 8), Qt::RightButton);
  EXPECT_EQ(down.count(), 1);
  EXPECT_EQ(up.count(), 1);
  EXPECT_EQ(down.first().at(0).toInt(), 2);

  const QImage faded = slider.grab().toImage();
  slider.SetEnabled(true);
  const QImage full = slider.grab().toImage();
  const QPoint inThumb(6, 12);
  const QColor thumb = slider.Thumb().StripImage().pixelColor(6, 5);
  const QColor back = faded.pixelColor(60, 14);
  EXPECT_EQ(full.pixelColor(inThumb), thumb);
  // The disabled thumb is blended at 30% over the 70% background, within 3 levels of blue.
  EXPECT_NEAR(faded.pixelColor(inThumb).blue(), 0.3 * thumb.blue() + 0.7 * back.blue(), 3);
}

TEST(CtlScroll2, StoredPropertiesRoundTrip) {
  CtlScroll2 slider;
  PropertyBag empty;
  // An empty property bag gives a 0 to 100 range and a disabled slider.
  slider.ReadProperties(empty);
  EXPECT_EQ(slider.MaxValue(), 100);
  EXPECT_EQ(slider.MinValue(), 0);
  EXPECT_FALSE(slider.Enabled());
  const auto form = FormDefinition::Load(QStringLiteral(":/forms/mform.json"));
  const PropertyBag stored = form->Control(QStringLiteral("SaturationScroll"));
  slider.ReadProperties(stored);
  EXPECT_EQ(slider.Value(), 40);
  // Writing the properties back must reproduce the stored JSON exactly.
  EXPECT_EQ(slider.WriteProperties().ToJson(), stored.ToJson());
}

TEST(CtlScroll, StoredPropertiesAndTypedValues) {
  const auto form = FormDefinition::Load(QStringLiteral(":/forms/frmpage.json"));
  ASSERT_TRUE(form.has_value());
  CtlScroll box;
  box.ReadProperties(form->Control(QStringLiteral("CtlScroll1")));
  EXPECT_EQ(box.MinValue(), 5);
  EXPECT_EQ(box.MaxValue(), 255);
  EXPECT_EQ(box.ColorValue(), 48);
  EXPECT_TRUE(box.isEnabled());
  EXPECT_EQ(box.WriteProperties().ToJson(), form->Control(QStringLiteral("CtlScroll1")).ToJson());

  QSignalSpy change(&box, &CtlScroll::Change);
  box.ValueCap()->clear();
  // Each typed character can raise Change, so three keys give at least three signals.
  QTest::keyClicks(box.ValueCap(), QStringLiteral("600"));
  EXPECT_EQ(box.ColorValue(), 600) << "typing is not range checked";
  EXPECT_GE(change.count(), 3);

  // The buttons step by one within the range; a typed value outside it never jumps to the far
  // end of the range (600 up stays 600, it does not drop to 255).
  const struct { int from; bool up; int expected; } steps[] = {
      {48, true, 49}, {48, false, 47}, {255, true, 255}, {5, false, 5},
      {600, true, 600}, {600, false, 599}, {2, false, 2}, {2, true, 3}};
  for (const auto& step : steps) {
    box.SetColorValue(step.from);
    const QString name = step.up ? QStringLiteral("Increase") : QStringLiteral("Decrease");
    // The step buttons are found by accessible name, and only the one that matches is clicked.
    for (QToolButton* button : box.findChildren<QToolButton*>()) {
      if (button->accessibleName() == name) button->click();
    }
    EXPECT_EQ(box.ColorValue(), step.expected) << step.from << (step.up ? " up" : " down");
  }

  CtlScroll defaults;
  // An empty bag gives a value of 1, scroll type 1, a Tahoma caption font and a disabled box.
  defaults.ReadProperties(PropertyBag());
  EXPECT_EQ(defaults.ColorValue(), 1);
  EXPECT_EQ(defaults.ScrollType(), 1);
  EXPECT_EQ(defaults.CaptionFont(), QStringLiteral("Tahoma"));
  EXPECT_FALSE(defaults.isEnabled());
}

}  // namespace
