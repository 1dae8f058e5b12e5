#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <functional>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QMouseEvent>

#include "core/window_state.h"
#include "imaging/font_fallback.h"
#include "shell/frm_page.h"
#include "shell/frm_welcome.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/scene_widget.h"
#include "shell/window_frame.h"
#include "shell/settings_store.h"

namespace {

class ShellTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  SettingsStore settings{dir.filePath("settings.ini")};

  // Help > About over a new page in an active window, after the start's splash count is through.
  static FrmWelcome& ShowAboutOverANewPage(MainWindow& window) {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Files().StartNewDocument(16, 16);
    FrmWelcome& splash = window.Welcome();
    for (int i = 0; i <= FrmWelcome::kTicks; ++i) splash.Tick();
    window.ShowAbout();
    EXPECT_TRUE(splash.isVisible());
    return splash;
  }
};

TEST_F(ShellTest, NewDialogRefusesBadSizesAndRemembersTheAcceptedOne) {
  {
    // First use on a clean account: 256 x 256, which Ok would take.
    FrmPage page(settings);
    EXPECT_EQ(page.CtlScroll1()->ColorValue(), 256);
    EXPECT_EQ(page.CtlScroll2()->ColorValue(), 256);
    EXPECT_EQ(page.pageWidth(), 256);
  }
  const struct {
    const char* Width;
    const char* Height;
    bool Accepted;
  } cases[] = {
      {"0", "48", false},    {"1025", "48", false}, {"48", "0", false}, {"48", "1025", false},
      {"1", "1", true},      {"1024", "1024", true}, {"600", "1024", true},
  };
  for (const auto& c : cases) {
    QStringList messages;
    FrmPage page(settings);
    page.ShowMessage = [&](const QString& m) { messages << m; };
    page.CtlScroll1()->ValueCap()->setText(c.Width);  // typed, not range checked while typing
    page.CtlScroll2()->ValueCap()->setText(c.Height);
    page.OkButton()->click();
    const QStringList expected =
        c.Accepted ? QStringList{} : QStringList{"Please input a integer from 1 to 1024."};
    EXPECT_EQ(messages, expected) << c.Width << " x " << c.Height;
    EXPECT_EQ(page.Cancel(), !c.Accepted) << c.Width << " x " << c.Height;
    // Refused or not, the dialog keeps the values as typed.
    EXPECT_EQ(page.pageWidth(), QString(c.Width).toInt());
    EXPECT_EQ(page.pageHeight(), QString(c.Height).toInt());
  }
  FrmPage again(settings);
  EXPECT_EQ(again.CtlScroll1()->ColorValue(), 600);
  EXPECT_EQ(again.CtlScroll2()->ColorValue(), 1024);
  // A stored size the dialog would refuse is not offered.
  for (const int bad : {0, -3, 1025}) {
    settings.WriteRegistryNumber("Width", bad);
    FrmPage page(settings);
    EXPECT_EQ(page.CtlScroll1()->ColorValue(), 256) << bad;
    EXPECT_EQ(page.CtlScroll2()->ColorValue(), 1024) << bad;
  }
}

TEST_F(ShellTest, EscapePressesOkAndCancelLeavesTheStoredSize) {
  settings.WriteRegistryNumber("Width", 32);
  settings.WriteRegistryNumber("Height", 16);
  FrmPage page(settings);
  page.show();
  QTest::keyClick(&page, Qt::Key_Escape);
  EXPECT_FALSE(page.Cancel());  // Esc is Ok, and 32 x 16 is acceptable
  EXPECT_EQ(page.pageWidth(), 32);

  FrmPage second(settings);
  second.CtlScroll1()->ValueCap()->setText("100");
  second.CancelButton()->click();
  EXPECT_TRUE(second.Cancel());
  EXPECT_EQ(settings.ReadRegistryNumber("Width"), 32);
}

TEST_F(ShellTest, NumericBoxStepsWithinItsRangeAndIgnoresLetters) {
  CtlScroll box;
  box.SetMinValue(5);
  box.SetMaxValue(7);
  int changes = 0;
  QObject::connect(&box, &CtlScroll::Change, [&] { ++changes; });
  box.SetColorValue(6);
  EXPECT_GE(changes, 1);
  box.Mup()->click();
  box.Mup()->click();
  EXPECT_EQ(box.ColorValue(), 7);
  box.SetColorValue(5);
  box.Mdown()->click();
  EXPECT_EQ(box.ColorValue(), 5);
  box.show();
  box.ValueCap()->clear();
  QTest::keyClicks(box.ValueCap(), "4x2");
  EXPECT_EQ(box.ValueCap()->text(), "42");
  EXPECT_EQ(box.ColorValue(), 42);
  EXPECT_EQ(CtlScroll::TrackValue(1, 200), 255);
  EXPECT_EQ(CtlScroll::TrackValue(2, 50), 90);
}

TEST_F(ShellTest, NewDocumentShowsTheCheckerboardAfterTheOpeningAnimation) {
  MainWindow window(settings);
  EXPECT_EQ(window.windowTitle(), "Vorkel Glyphsmithy 7");
  window.resize(800, 600);
  window.show();
  window.Files().StartNewDocument(64, 64);
  EXPECT_EQ(window.windowTitle(), "Vorkel Glyphsmithy - Project *");
  EXPECT_TRUE(window.Timer4().isActive());
  QTRY_VERIFY_WITH_TIMEOUT(!window.Timer4().isActive(), 2000);
  EXPECT_DOUBLE_EQ(window.Document().View.Zoom, 1.0);
  const QImage shot = window.Scene()->grab().toImage();
  // Centred with halves rounded to even, as the view places the page.
  const int left = int(std::nearbyint((window.Scene()->width() - 64) / 2.0));
  const int top = int(std::nearbyint((window.Scene()->height() - 64) / 2.0));
  EXPECT_EQ(shot.pixel(left + 1, top + 1), 0xFFFFFFFFu);
  EXPECT_EQ(shot.pixel(left + 6, top + 1), qRgb(240, 240, 240));
  EXPECT_FALSE(window.Frame()->Hs1->isEnabled());
}

// A scroll bar with nothing to scroll is disabled and shows no thumb; one with something to
// scroll is enabled over its range.
TEST_F(ShellTest, ScrollBarsShowAThumbOnlyWhenThereIsSomethingToScroll) {
  MainWindow window(settings);
  window.resize(1000, 720);
  window.show();
  window.Files().StartNewDocument(256, 256);
  QTRY_VERIFY_WITH_TIMEOUT(!window.Timer4().isActive(), 2000);
  for (QScrollBar* bar : {window.Frame()->Hs1, window.Frame()->Vs1}) {
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(bar->maximum(), bar->minimum());  // no thumb to drag
  }
  emit window.Frame()->ToolBarvs1->MouseUp(CmdZoomIn, 1, 0, 0, 0);  // 768 pixels a side
  for (QScrollBar* bar : {window.Frame()->Hs1, window.Frame()->Vs1}) {
    EXPECT_TRUE(bar->isEnabled());
    EXPECT_GT(bar->maximum(), bar->minimum());
  }
  emit window.Frame()->ToolBarvs1->MouseUp(CmdZoomOut, 1, 0, 0, 0);
  EXPECT_FALSE(window.Frame()->Hs1->isEnabled());
  EXPECT_EQ(window.Frame()->Hs1->maximum(), window.Frame()->Hs1->minimum());
}

// Help > About shows the splash over the editor; once it is clicked away, the keys reach the
// canvas again without a click on it.
TEST_F(ShellTest, ClickingTheAboutSplashAwayGivesTheKeyboardBackToTheCanvas) {
  MainWindow window(settings);
  FrmWelcome& splash = ShowAboutOverANewPage(window);
  ASSERT_TRUE(splash.isVisible());
  splash.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&splash));
  QTest::mouseClick(&splash, Qt::LeftButton);
  EXPECT_FALSE(splash.isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(QApplication::focusWidget(), window.Scene());
  // Ctrl+Z reaches the Edit menu: the new page's step is undone.
  ASSERT_EQ(window.Document().LayerCount(), 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window.Document().LayerCount(), 0);
}

// The About splash stays on top and a modal window blocks clicks on it, so a shortcut that opens
// one while the splash shows would leave the user behind a splash that cannot be clicked away.
TEST_F(ShellTest, AWindowOpenedOverTheAboutSplashHidesIt) {
  MainWindow window(settings);
  FrmWelcome& splash = ShowAboutOverANewPage(window);
  ASSERT_TRUE(splash.isVisible());
  QApplication::processEvents();
  ASSERT_TRUE(splash.isVisible());  // showing it alone does not hide it
  bool modalSeen = false;
  bool splashShownWithModal = true;
  std::function<void()> answer = [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      QTimer::singleShot(20, answer);
      return;
    }
    QTest::qWait(50);
    modalSeen = true;
    splashShownWithModal = splash.isVisible();
    modal->close();
  };
  QTimer::singleShot(20, answer);
  window.Files().NewCommand();  // as Ctrl+N: a modal window opens
  ASSERT_TRUE(modalSeen);
  EXPECT_FALSE(splashShownWithModal);
}

TEST_F(ShellTest, AFileNamedAtStartOpensAsADocument) {
  QImage picture(30, 20, QImage::Format_ARGB32);
  picture.fill(0xFF102030u);
  const QString path = dir.filePath("start.png");
  ASSERT_TRUE(picture.save(path));
  MainWindow window(settings);
  window.show();
  ASSERT_TRUE(window.Files().ShellOpenFile(path));
  EXPECT_EQ(window.Document().LayerCount(), 1);
  EXPECT_EQ(window.Document().Model.PageWidth(), 30);
  EXPECT_FALSE(window.Document().Modified);
  QTRY_VERIFY_WITH_TIMEOUT(!window.Timer4().isActive(), 2000);
  EXPECT_EQ(window.Document().Pages.LastComposite().pixel(5, 5), 0xFF102030u);
}

TEST_F(ShellTest, TheFrameMirrorsTheDocumentAndTheCommandBarZooms) {
  MainWindow window(settings);
  window.resize(1000, 720);
  window.show();
  WindowFrame* frame = window.Frame();
  // Before any document: Save, Undo and the zoom buttons are off.
  EXPECT_FALSE(frame->ToolBarvs1->GetButtonEnable(CmdSave));
  EXPECT_FALSE(frame->ToolBarvs1->GetButtonEnable(CmdZoomIn));
  EXPECT_FALSE(frame->CtlScroll21->Enabled());
  window.Files().StartNewDocument(48, 32);
  QTRY_VERIFY_WITH_TIMEOUT(!window.Timer4().isActive(), 2000);
  EXPECT_TRUE(frame->ToolBarvs1->GetButtonEnable(CmdUndo));
  EXPECT_TRUE(frame->ToolBarvs1->GetButtonPressState(CmdOriginalSize));
  EXPECT_EQ(frame->CtlScroll21->Value(), 100);
  EXPECT_EQ(frame->PageWidthBox->ColorValue(), 48);
  EXPECT_EQ(frame->PageHeightBox->ColorValue(), 32);
  // Zoom In through the bar's click event: 1 -> 3, and Original Size shows released.
  emit frame->ToolBarvs1->MouseUp(CmdZoomIn, 1, 0, 0, 0);
  EXPECT_DOUBLE_EQ(window.Document().View.Zoom, 3.0);
  EXPECT_FALSE(frame->ToolBarvs1->GetButtonPressState(CmdOriginalSize));
  // A page side typed in the Properties panel reaches the document clamped to 1..1024, and the
  // box shows what the page took.
  const struct {
    const char* Typed;
    int Kept;
  } sides[] = {{"0", 1}, {"1", 1}, {"700", 700}, {"1024", 1024}, {"1025", 1024}, {"5000", 1024}};
  for (const auto& side : sides) {
    frame->PageWidthBox->ValueCap()->setText(side.Typed);
    frame->PageHeightBox->ValueCap()->setText(side.Typed);
    EXPECT_EQ(window.Document().Model.PageWidth(), side.Kept) << side.Typed;
    EXPECT_EQ(window.Document().Model.PageHeight(), side.Kept) << side.Typed;
    EXPECT_EQ(frame->PageWidthBox->ColorValue(), side.Kept) << side.Typed;
    EXPECT_EQ(frame->PageHeightBox->ColorValue(), side.Kept) << side.Typed;
  }
}

TEST_F(ShellTest, DraggingTheOpacitySliderIsOneUndoStep) {
  MainWindow window(settings);
  window.show();
  window.Files().StartNewDocument(16, 16);
  CtlScroll2* slider = window.Frame()->CtlScroll21;
  const int steps = window.Document().Snapshots.UndoPosition();
  emit slider->MouseDown(1, 0, 0, 0);
  for (int v : {80, 50, 20}) {
    slider->SetValue(v);
    emit slider->Change(false);
    EXPECT_EQ(slider->Value(), v);  // mirroring during the drag leaves the thumb where it is
  }
  emit slider->MouseUp(1, 0, 0, 0);
  EXPECT_FLOAT_EQ(window.Document().Model.Layers()[0].Opacity, 0.2f);
  EXPECT_EQ(window.Document().Snapshots.UndoPosition(), steps + 1);
  EXPECT_EQ(slider->Value(), 20);
}

TEST_F(ShellTest, CollapsingASectionMovesTheOnesBelowUp) {
  MainWindow window(settings);
  window.resize(1000, 720);
  window.show();
  WindowFrame* frame = window.Frame();
  for (int s = 0; s < 4; ++s) frame->SetSectionOpen(s, true);
  const int resizeTitleOpen = frame->Titles[2]->y();
  frame->SetSectionOpen(1, false);
  EXPECT_LT(frame->Titles[2]->y(), resizeTitleOpen);
  EXPECT_EQ(frame->Titles[2]->y(), frame->Titles[1]->geometry().bottom() + 1);
  // The minimum belongs to the outer window, frame included; the client area is what remains.
  const QMargins margins(window.geometry().left() - window.frameGeometry().left(),
                         window.geometry().top() - window.frameGeometry().top(),
                         window.frameGeometry().right() - window.geometry().right(),
                         window.frameGeometry().bottom() - window.geometry().bottom());
  EXPECT_EQ(window.minimumSize(), MinimumWindowSize(MinimumOuterSize(), margins));
}

// Each panel slider dragged past its right end, with the width the window gives it.
TEST_F(ShellTest, DraggedSlidersNeverPassTheirMaximum) {
  MainWindow window(settings);
  window.resize(1000, 720);
  window.show();
  window.Files().StartNewDocument(16, 16);
  const QList<CtlScroll2*> sliders = window.Frame()->findChildren<CtlScroll2*>();
  ASSERT_GE(sliders.size(), 6);
  for (CtlScroll2* slider : sliders) {
    int highest = -1;
    QObject::connect(slider, &CtlScroll2::Change, slider,
                     [&] { highest = std::max(highest, slider->Value()); });
    auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
      const QPointF local(x, slider->ThumbRect().center().y());
      QMouseEvent event(type, local, slider->mapToGlobal(local), Qt::LeftButton, buttons,
                        Qt::NoModifier);
      QApplication::sendEvent(slider, &event);
    };
    const int start = slider->ThumbRect().center().x();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    for (int x = start; x <= slider->width() + 40; ++x) send(QEvent::MouseMove, x, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, slider->width() + 40, Qt::NoButton);
    const int max = slider->MaxValue() == 0 ? 100 : slider->MaxValue();
    EXPECT_EQ(highest, max) << slider->objectName().toStdString();
  }
  EXPECT_FLOAT_EQ(window.Document().Model.Layers()[0].Opacity, 1.0f);
}

// The outer window keeps the minimum; there is nothing to maximise to.
TEST_F(ShellTest, TheWindowHasNoMaximiseButtonAndAnOuterMinimum) {
  MainWindow window(settings);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_EQ(MinimumWindowSize(QSize(833, 666), QMargins(4, 30, 4, 4)),
            QSize(825, 632));
  window.show();
  window.resize(200, 100);
  EXPECT_GE(window.frameGeometry().width(), 833);
  EXPECT_GE(window.frameGeometry().height(), 666);
  // At that size the menu bar takes its share and every region still fits inside the frame.
  QApplication::processEvents();
  const WindowFrame* frame = window.Frame();
  EXPECT_LT(frame->height(), 666);
  EXPECT_LE(frame->Layout().bottomPanel.bottom(), frame->height() - 1);
  EXPECT_LE(frame->Layout().rightPanel.right(), frame->width() - 1);
}

// The layer bar's last button carries its caption: at the smallest window, in the fonts this
// machine has, the caption ends inside the bar.
TEST_F(ShellTest, TheLayerBarShowsItsMergeDownCaptionWhole) {
  MainWindow window(settings);
  window.show();
  window.resize(200, 100);
  WindowFrame* frame = window.Frame();
  frame->SetSectionOpen(3, true);
  QApplication::processEvents();
  ToolBarvs* bar = frame->ToolBarvs4;
  ASSERT_TRUE(bar->isVisible());
  EXPECT_LE(bar->sizeHint().width(), bar->width());  // the extent of the last caption drawn
  EXPECT_LE(bar->mapTo(frame, QPoint(bar->width(), 0)).x(), frame->width());
}

// At the smallest window every control of the open "Properties" panel can be reached.
TEST_F(ShellTest, PropertiesControlsFitThePanelAtTheMinimumSize) {
  MainWindow window(settings);
  window.show();
  window.resize(200, 100);
  WindowFrame* frame = window.Frame();
  frame->SetSectionOpen(-1, true);
  QApplication::processEvents();
  const QWidget* panel = frame->BottomPanel();
  ASSERT_EQ(panel->width(), frame->Layout().bottomPanel.width());
  for (const QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control == frame->BrushPanel() || control->isHidden()) continue;
    EXPECT_TRUE(panel->rect().contains(control->geometry()))
        << control->metaObject()->className() << " " << control->objectName().toStdString()
        << " at " << control->x() << "+" << control->width() << " in " << panel->width();
  }
}

}  // namespace

