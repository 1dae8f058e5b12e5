// The painted controls from the keyboard and as a screen reader sees them.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "control_events.h"
#include "controls/ctl_layers.h"
#include "controls/ctl_scroll2.h"
#include "controls/ctl_tips.h"
#include "controls/ctl_title.h"
#include "controls/tool_barvs.h"

namespace {

// A shown, active window holding the control under test, so that it can own the focus.
template <class Control>
struct Focused {
  // The window is declared first so it is built before the control and the spare widget, which
  // both take it as their parent. Qt deletes them as its children when the fixture ends, so the
  // two raw pointers own nothing.
  QWidget window;
  Control* control = new Control(&window);
  QWidget* other = new QWidget(&window);  // somewhere for the focus to go

  // The control fills the top `size` of the window, and the spare widget sits in a 10-pixel strip
  // below it. The window is waited on until it is active so that focus and key events reach the
  // control.
  explicit Focused(QSize size) {
    control->setGeometry(QRect(QPoint(0, 0), size));
    other->setGeometry(0, size.height(), 10, 10);
    other->setFocusPolicy(Qt::StrongFocus);
    window.resize(size.width(), size.height() + 10);
    window.show();
    // Only reports a window that never became active; the test goes on and its later checks show
    // the effect.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  void Focus() { control->setFocus(Qt::TabFocusReason); }
  // The interface Qt gives screen readers for the control; the role, child, state and action
  // checks below all go through it.
  QAccessibleInterface* Access() const { return QAccessible::queryAccessibleInterface(control); }
};

// Move, Selection, a separator, a disabled button, Pencil (a push button with a caption).
const QStringList kSpecs = {"1,Y,,,Move tool,1,-1,0", "2,Y,,,Selection tool,1,-1,0",
                            "3,1,,,,1,-1,0", "4,Y,,,Disabled tool,1,0,0",
                            "5,Y,Pencil,,Draw freehand,0,-1,0"};

// A 300 by 44 bar with the five kSpecs buttons. The focus is given last, after RefreshGO, so the
// first usable button takes it, as the first check of the arrow test shows.
struct BarUnderTest : Focused<ToolBarvs> {
  BarUnderTest() : Focused(QSize(300, 44)) {
    control->SetButtonCounts(kSpecs.size());
    control->SetButtonArray(kSpecs);
    control->RefreshGO();
    Focus();
  }
};

// The signals of a bar as one line, in the order they came.
QString Record(ToolBarvs* bar, const std::function<void()>& act) {
  // The three lambdas write into this local list by reference, so they must not outlive this call.
  QStringList log;
  QObject::connect(bar, &ToolBarvs::MouseDown, bar,
                   [&](int i) { log << QStringLiteral("down %1").arg(i); });
  // Only the index, button and shift go into the line; the two coordinates are ignored, so a mouse
  // click and a key press can give the same line.
  QObject::connect(bar, &ToolBarvs::MouseUp, bar, [&](int i, int button, int shift, float, float) {
    log << QStringLiteral("up %1 %2 %3").arg(i).arg(button).arg(shift);
  });
  QObject::connect(bar, &ToolBarvs::MouseClick, bar,
                   [&](int i) { log << QStringLiteral("click %1").arg(i); });
  act();
  // Drops every connection from the bar with itself as receiver, including the three made here.
  // Without this, a later signal would write into the freed `log`.
  QObject::disconnect(bar, nullptr, bar, nullptr);
  return log.join(QStringLiteral(", "));
}

// Indices 0 to 4 are Move, Selection, the separator, the disabled button and Pencil. Right from 1
// skips 2 and 3 and lands on 4; Down from 4 wraps to 0; Left from 0 wraps to 4; Up from 4 skips
// back to 1. Down acts like Right and Up like Left.
TEST(ToolBarKeyboard, ArrowsSkipSeparatorsAndDisabledButtonsAndWrap) {
  BarUnderTest f;
  ToolBarvs* bar = f.control;
  EXPECT_EQ(bar->FocusIndex(), 0);  // the first button takes the focus
  const struct {
    Qt::Key key;
    int expected;
  } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 4}, {Qt::Key_Down, 0}, {Qt::Key_Left, 4},
               {Qt::Key_Up, 1},    {Qt::Key_End, 4},   {Qt::Key_Home, 0}};
  for (const auto& step : steps) {
    QTest::keyClick(bar, step.key);
    EXPECT_EQ(bar->FocusIndex(), step.expected) << step.key;
  }
}

TEST(ToolBarKeyboard, SpaceAndEnterDoWhatALeftClickDoes) {
  BarUnderTest f;
  ToolBarvs* bar = f.control;
  // A second bar that gets the same button by mouse, so that the key path can be compared with a
  // real click.
  BarUnderTest reference;  // the same bar, clicked with the mouse
  reference.control->setFocus();
  QTest::keyClick(bar, Qt::Key_Right);  // Selection, a toggle button that starts pressed
  const QRectF rect = reference.control->ButtonRects()[1];
  const QString clicked = Record(reference.control, [&] {
    // The press goes to the tip label that shows while the pointer is over the button's centre,
    // the way a click reaches a hovered button.
    SendMouse(reference.control, QEvent::MouseMove, rect.center());
    QWidget* label = reference.control->TipLabel();
    SendMouse(label, QEvent::MouseMove, QPointF(2, 2));
    Click(label, QPointF(2, 2));
  });
  const QString pressed = Record(bar, [&] { QTest::keyClick(bar, Qt::Key_Space); });
  EXPECT_EQ(pressed.toStdString(), clicked.toStdString());
  // The signals name Selection as 2, one more than its focus index of 1. Button 1 with shift 0 is
  // a plain left click.
  EXPECT_EQ(pressed.toStdString(), "down 2, up 2 1 0, click 2");
  // Selection starts pressed, so this click lets it go. The Shift+Return below presses it again.
  EXPECT_FALSE(bar->GetButtonPressState(2));
  EXPECT_EQ(bar->GetButtonPressState(2), reference.control->GetButtonPressState(2));
  QTest::keyClick(bar, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_TRUE(bar->GetButtonPressState(2));
  // A button disabled after it took the focus is not pressed.
  bar->SetButtonEnable(2, false);
  // The focus still rests on index 1, but a disabled button raises no signals at all.
  EXPECT_TRUE(Record(bar, [&] { QTest::keyClick(bar, Qt::Key_Space); }).isEmpty());
}

TEST(ToolBarKeyboard, FocusFrameShowsOnlyWhileTheBarHasTheFocus) {
  BarUnderTest f;
  ToolBarvs* bar = f.control;
  const QRect r = bar->ButtonRects()[0].toAlignedRect();
  // Counts the dark pixels along the top edge of the first button, where the focus frame is drawn.
  auto edge = [&] {
    const QImage shot = bar->grab().toImage();
    int dark = 0;
    for (int x = r.left(); x < r.right(); ++x) dark += qGray(shot.pixel(x, r.top())) < 64;
    return dark;
  };
  EXPECT_GT(edge(), r.width() / 4);  // dotted: about every other pixel
  f.other->setFocus(Qt::TabFocusReason);
  // Zero here also shows that, without the frame, nothing dark is drawn on that row.
  EXPECT_EQ(edge(), 0);
}

TEST(ToolBarAccess, ButtonsAreChildrenWithNameRoleAndState) {
  BarUnderTest f;
  QAccessibleInterface* bar = f.Access();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->role(), QAccessible::ToolBar);
  // The kSpecs count of five children, one for each button and the separator.
  ASSERT_EQ(bar->childCount(), kSpecs.size());  // the tip label and title strip stay out
  const struct {
    int child;
    QAccessible::Role role;
    const char* name;
    const char* description;
    bool disabled, checkable, checked, focused;
  } rows[] = {
      {0, QAccessible::Button, "Move tool", "Move tool", false, true, true, true},
      {1, QAccessible::Button, "Selection tool", "Selection tool", false, true, true, false},
      {2, QAccessible::Separator, "", "", false, true, true, false},
      {3, QAccessible::Button, "Disabled tool", "Disabled tool", true, true, true, false},
      {4, QAccessible::Button, "Pencil", "Draw freehand", false, false, false, false},
  };
  for (const auto& row : rows) {
    QAccessibleInterface* c = bar->child(row.child);
    ASSERT_TRUE(c && c->isValid()) << row.child;
    EXPECT_EQ(bar->indexOfChild(c), row.child);
    EXPECT_EQ(c->parent(), bar);
    EXPECT_EQ(c->role(), row.role) << row.child;
    EXPECT_EQ(c->text(QAccessible::Name), QString::fromLatin1(row.name)) << row.child;
    // A separator has only its role and empty name checked; the state, description and rect checks
    // apply to buttons.
    if (row.role == QAccessible::Separator) continue;
    // A description that only repeats the name is left out.
    const QString description = QString::fromLatin1(row.description);
    // Pencil keeps "Draw freehand" because it differs from its caption; the other buttons repeat
    // their name, so their description is empty.
    EXPECT_EQ(c->text(QAccessible::Description),
              description == QString::fromLatin1(row.name) ? QString() : description);
    const QAccessible::State s = c->state();
    EXPECT_EQ(bool(s.disabled), row.disabled) << row.child;
    EXPECT_EQ(bool(s.checkable), row.checkable) << row.child;
    EXPECT_EQ(bool(s.checked), row.checked) << row.child;
    EXPECT_EQ(bool(s.focused), row.focused) << row.child;
    const QRect local = f.control->ButtonRects()[row.child].toAlignedRect();
    // Screen readers take screen coordinates, so the local button rect is moved by mapToGlobal and
    // keeps its size.
    EXPECT_EQ(c->rect(), QRect(f.control->mapToGlobal(local.topLeft()), local.size()));
  }
  // Child 0 because the bar's focus index is 0 after construction.
  EXPECT_EQ(bar->focusChild(), bar->child(0));
  // The press action is a click: the toggle lets go and the bar reports button 1.
  QSignalSpy up(f.control, &ToolBarvs::MouseUp);
  QAccessibleActionInterface* action = bar->child(0)->actionInterface();
  ASSERT_TRUE(action);
  // Move starts checked, so pressing it lets the toggle go. This gives exactly one MouseUp with
  // button 1 and leaves the child unchecked.
  action->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_EQ(up.size(), 1);
  EXPECT_EQ(up[0][0].toInt(), 1);
  EXPECT_FALSE(bar->child(0)->state().checked);
  // The disabled button offers no actions at all.
  EXPECT_TRUE(bar->child(3)->actionInterface()->actionNames().isEmpty());
}

struct LayersUnderTest : Focused<CtlLayers> {
  // Three layers, the middle one hidden; layer 0 at the bottom of the list.
  explicit LayersUnderTest(int height = 200) : Focused(QSize(150, height)) {
    QImage img(8, 8, QImage::Format_ARGB32);
    img.fill(Qt::red);
    // Each 8 by 8 red layer gets an opacity (0.5 for layer 0, 1 for the others) and a shown flag
    // that is false only for layer 1. That is the source of the "opacity 50%" and "hidden" texts
    // checked later.
    for (int i = 0; i < 3; ++i) control->LoadImage(img, 8, 8, i == 0 ? 0.5 : 1.0, i != 1);
    // Index 2 is the top layer, which is drawn in the first row.
    control->SetSelectedIndex(2);
    control->DrawLayers();
    Focus();
  }
};

TEST(LayerListKeyboard, UpAndDownSelectAsAPressDoesAndKeepTheFocus) {
  LayersUnderTest f(60);  // one and a half rows: the list scrolls
  CtlLayers* list = f.control;
  QList<int> reported;
  // The owner answers a press by handing the focus elsewhere, as the window does.
  QObject::connect(list, &CtlLayers::LayerMouseDown, list, [&](int button, int, float, float y) {
    reported << list->SelectedIndex();
    EXPECT_EQ(button, 1);
    EXPECT_GE(y, 0);  // the row's centre lies inside the visible part
    EXPECT_LT(y, list->height());
    f.other->setFocus();
  });
  // Down moves towards layer 0 and stops there without wrapping, unlike the toolbar. From 2 the
  // signalled changes are 1, 0, 1, 2, 0, and the repeated Down at 0 gives none.
  const struct {
    Qt::Key key;
    int selected;
  } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 0}, {Qt::Key_Down, 0},
               {Qt::Key_Up, 1},   {Qt::Key_Home, 2}, {Qt::Key_End, 0}};
  QList<int> expected;
  for (const auto& step : steps) {
    const int before = list->SelectedIndex();
    QTest::keyClick(list, step.key);
    EXPECT_EQ(list->SelectedIndex(), step.selected) << step.key;
    EXPECT_TRUE(list->hasFocus()) << step.key;
    if (step.selected != before) expected << step.selected;
  }
  EXPECT_EQ(reported, expected);  // no signal where the selection stays
  // After End selects the bottom row, the scroll value is the most it can be, the full height of
  // the three rows less the visible height.
  EXPECT_EQ(list->Vs1()->value(), 3 * CtlLayers::kRowHeight - list->height());  // bottom row shows
}

TEST(LayerListAccess, RowsAreItemsNamedAsShownWithSelectionAndHiddenState) {
  LayersUnderTest f;
  QAccessibleInterface* list = f.Access();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->role(), QAccessible::List);
  ASSERT_EQ(list->childCount(), 3);  // the scroll bar stays out
  // The rows run from the top of the list down: row r shows layer 2 - r, named by layer index plus
  // one, with "hidden" added for the hidden layer.
  const char* names[] = {"Icon 3", "Icon 2, hidden", "Icon 1"};
  for (int r = 0; r < 3; ++r) {
    QAccessibleInterface* row = list->child(r);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    EXPECT_EQ(row->text(QAccessible::Name), QString::fromLatin1(names[r]));
    EXPECT_EQ(bool(row->state().selected), r == 0) << r;
  }
  EXPECT_EQ(list->child(2)->text(QAccessible::Description),
            QStringLiteral("Layer 1 of 3, shown, opacity 50%"));
  EXPECT_EQ(list->focusChild(), list->child(0));
  QSignalSpy pressed(f.control, &CtlLayers::LayerMouseDown);
  // Row 2 is layer 0; pressing it works like a mouse press, selecting index 0 and raising one
  // LayerMouseDown.
  list->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(pressed.size(), 1);
  EXPECT_EQ(f.control->SelectedIndex(), 0);
  EXPECT_TRUE(list->child(2)->state().selected);
  // Once the list is cleaned, no rows are left to report.
  f.control->Clean();
  EXPECT_EQ(list->childCount(), 0);
}

TEST(TitleKeyboard, SpaceAndEnterToggleAndTheStateReadsAsShown) {
  Focused<CtlTitle> f(QSize(200, 22));
  f.Focus();
  CtlTitle* title = f.control;
  title->SetTitle(QStringLiteral("Icon Opacity"));
  QSignalSpy toggled(title, &CtlTitle::Toggled);
  QAccessibleInterface* access = f.Access();
  ASSERT_TRUE(access);
  EXPECT_EQ(access->role(), QAccessible::Heading);
  EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Icon Opacity"));
  EXPECT_EQ(access->childCount(), 0);
  EXPECT_TRUE(access->state().expandable);
  // By default, closed false reads as expanded. The next call flips that meaning, so the same
  // false now reads as collapsed.
  EXPECT_TRUE(access->state().expanded);  // isClosed false, shown by default
  title->SetShownWhenClosed(true);        // the window's meaning of the flag
  EXPECT_TRUE(access->state().collapsed);
  for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
    const bool before = title->isClosed();
    QTest::keyClick(title, key);
    EXPECT_NE(title->isClosed(), before) << key;
    // With the flipped meaning, the state reads expanded exactly when isClosed is true.
    EXPECT_EQ(bool(access->state().expanded), title->isClosed()) << key;
    ASSERT_FALSE(toggled.isEmpty());
    // The fifth argument of Toggled carries the new closed state; takeLast empties the spy for the
    // Key_A check.
    EXPECT_EQ(toggled.takeLast()[4].toBool(), title->isClosed());
  }
  QTest::keyClick(title, Qt::Key_A);
  EXPECT_TRUE(toggled.isEmpty());
}

TEST(SliderAccess, ReportsValueAndRange) {
  CtlScroll2 slider;
  slider.setAccessibleName(QStringLiteral("Brush size"));
  slider.SetMinValue(1);
  // A maximum of 0 is reported as 100. The minimum of 1 is reported as 0 because the left end
  // snaps there.
  slider.SetMaxValue(0);  // read as 100
  slider.SetValue(37);
  QAccessibleInterface* access = QAccessible::queryAccessibleInterface(&slider);
  ASSERT_TRUE(access);
  EXPECT_EQ(access->role(), QAccessible::Slider);
  EXPECT_EQ(access->text(QAccessible::Name), QStringLiteral("Brush size"));
  QAccessibleValueInterface* value = access->valueInterface();
  ASSERT_TRUE(value);
  EXPECT_EQ(value->currentValue().toInt(), 37);
  EXPECT_EQ(value->maximumValue().toInt(), 100);
  EXPECT_EQ(value->minimumValue().toInt(), 0);  // the left end snaps to 0
}

TEST(SliderKeyboard, EachKeyIsOnePressChangeReleaseOrNothing) {
  const struct {
    int min, max, start;
    bool enabled;
    Qt::Key key;
    // Arrows step by 1 and Page keys by 10, clamped to the range; for example PageUp from 97 stops
    // at 100. A value dragged below the minimum is not raised by Down.
    int expected;  // the start value again: nothing may be raised
  } cases[] = {
      {0, 100, 50, true, Qt::Key_Left, 49},      {0, 100, 50, true, Qt::Key_Down, 49},
      {0, 100, 50, true, Qt::Key_Right, 51},     {0, 100, 50, true, Qt::Key_Up, 51},
      {0, 100, 50, true, Qt::Key_PageDown, 40},  {0, 100, 50, true, Qt::Key_PageUp, 60},
      {0, 100, 50, true, Qt::Key_Home, 0},       {0, 100, 50, true, Qt::Key_End, 100},
      {0, 100, 5, true, Qt::Key_PageDown, 0},    {0, 100, 97, true, Qt::Key_PageUp, 100},
      {1, 100, 20, true, Qt::Key_Home, 1},       {0, 0, 99, true, Qt::Key_End, 100},  // 0 reads 100
      {0, 100, 100, true, Qt::Key_Right, 100},   {0, 100, 0, true, Qt::Key_Home, 0},
      {1, 100, 0, true, Qt::Key_Down, 0},        // dragged to 0 below the minimum: not raised
      {0, 100, 50, false, Qt::Key_Right, 50},    // faded: the keys do nothing
      {0, 100, 50, true, Qt::Key_A, 50},
  };
  for (const auto& c : cases) {
    // A fresh window for each case, so no focus, value or connection carries over.
    Focused<CtlScroll2> f(QSize(110, 16));
    CtlScroll2* slider = f.control;
    slider->SetMinValue(c.min);
    slider->SetMaxValue(c.max);
    slider->SetValue(c.start);
    slider->SetEnabled(c.enabled);
    f.Focus();
    QStringList log;
    QObject::connect(slider, &CtlScroll2::MouseDown, slider, [&](int button, int, float, float) {
      log << QStringLiteral("down %1 %2").arg(button).arg(slider->Value());
    });
    QObject::connect(slider, &CtlScroll2::Change, slider,
                     [&](bool) { log << QStringLiteral("change %1").arg(slider->Value()); });
    QObject::connect(slider, &CtlScroll2::MouseUp, slider, [&](int button, int, float, float) {
      log << QStringLiteral("up %1 %2 %3").arg(button).arg(slider->Value()).arg(
                 slider->KeyStepping());
    });
    QTest::keyClick(slider, c.key);
    const QString where = QStringLiteral("key %1 from %2").arg(c.key).arg(c.start);
    EXPECT_EQ(slider->Value(), c.expected) << qPrintable(where);
    // A key that changes the value gives a press with the old value, one change, then a release
    // that still reports KeyStepping. KeyStepping is cleared once the key is done.
    const QStringList expected =
        c.expected == c.start
            ? QStringList()
            : QStringList{QStringLiteral("down 1 %1").arg(c.start),
                          QStringLiteral("change %1").arg(c.expected),
                          QStringLiteral("up 1 %1 1").arg(c.expected)};
    EXPECT_EQ(log, expected) << qPrintable(where);
    EXPECT_FALSE(slider->KeyStepping());
  }
}

// Escape goes to a plain widget that has the focus, not to the balloons, yet each press still
// closes one shown balloon.
TEST(BalloonKeyboard, EscapeClosesTheShownBalloonsOnePerPress) {
  QWidget window;
  auto* focus = new QWidget(&window);
  focus->setFocusPolicy(Qt::StrongFocus);
  focus->setGeometry(0, 0, 10, 10);
  CtlTips* balloons[] = {new CtlTips(&window), new CtlTips(&window)};
  for (CtlTips* b : balloons) {
    b->SetTipString(QStringLiteral("A tip"));
    // The owner hides a balloon on its close signal, as the window does.
    QObject::connect(b, &CtlTips::CloseClick, b, &QWidget::hide);
  }
  // Moved apart so that the two balloons do not overlap.
  balloons[1]->move(0, 120);
  window.resize(300, 260);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  focus->setFocus();
  auto shown = [&] {
    return static_cast<int>(!balloons[0]->isHidden()) + static_cast<int>(!balloons[1]->isHidden());
  };
  ASSERT_EQ(shown(), 2);
  QTest::keyClick(focus, Qt::Key_Escape);
  EXPECT_EQ(shown(), 1);
  QTest::keyClick(focus, Qt::Key_Escape);
  EXPECT_EQ(shown(), 0);
  // A hidden balloon does not answer the key.
  QSignalSpy closed(balloons[0], &CtlTips::CloseClick);
  // Both balloons are hidden, so Escape raises no CloseClick.
  QTest::keyClick(focus, Qt::Key_Escape);
  EXPECT_EQ(closed.count(), 0);
  balloons[0]->show();
  QTest::keyClick(focus, Qt::Key_Escape);
  EXPECT_EQ(closed.count(), 1);
  // Closing balloons never takes the focus from the widget that received the key.
  EXPECT_TRUE(focus->hasFocus());
}

}  // namespace
