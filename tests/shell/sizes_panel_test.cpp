/*
 * Tests the Sizes section of the icon editor: the strip of icon sizes, the panel commands behind
 * it, and the bar shown while a single size is edited by hand. The fixture builds a MainWindow
 * over a 128 x 128 page, waits for Timer4 to stop, sets an opaque picture on the first layer and
 * opens the Sizes section. It also replaces the panel's Confirm with a stub that records each
 * question and returns `answer`. Tests drive the panel methods, click the strip with the mouse and
 * draw through the ToolEngine pointer calls. They then check the document, the strip items and
 * undo. After changing the document directly, for example with Undo, they call MirrorState so that
 * the window shows the new state.
 */
#include "shell/sizes_panel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "controls/ctl_sizes.h"
#include "core/icon_document.h"
#include "shell/app_settings.h"
#include "shell/canvas_input.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/scene_widget.h"
#include "shell/settings_store.h"
#include "shell/window_frame.h"
#include "tools/tool_engine.h"

namespace {

// The editor window over a 128 x 128 page holding an opaque picture, the Sizes section open.
class SizesPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(1000, 720);
    window.show();
    window.Files().StartNewDocument(128, 128);
    QTRY_VERIFY_WITH_TIMEOUT(!window.Timer4().isActive(), 3000);
    QImage picture(128, 128, QImage::Format_ARGB32);
    picture.fill(0xFF2060C0u);
    for (int y = 40; y < 90; ++y) {
      // The lighter 70 x 50 block at (30, 40) gives the page detail, so the sizes made from it are
      // not one flat colour.
      for (int x = 30; x < 100; ++x) picture.setPixel(x, y, 0xFFF0F0F0u);
    }
    // SetImage goes to the layer directly, not through a command, so the composite is rebuilt and
    // the window mirrored by hand.
    doc().Model.Layers()[0].SetImage(picture);
    doc().RebuildComposite(true);
    window.MirrorState();
    frame()->SetSectionOpen(WindowFrame::kSizesSection, true);
    panel()->Refresh();
    // No dialog can block the test. The reply is `answer`, which is false unless a test sets it.
    panel()->Confirm = [this](const QString& question) {
      questions << question;
      return answer;
    };
  }

  IconDocument& doc() { return window.Document(); }
  WindowFrame* frame() { return window.Frame(); }
  CtlSizes* strip() { return frame()->SizesStrip; }
  SizesPanel* panel() { return window.Sizes(); }
  std::vector<int> Shown() {
    std::vector<int> sizes;
    for (const CtlSizes::Item& item : strip()->Items()) sizes.push_back(item.Size);
    return sizes;
  }
  // Returns -1 when the strip has no item of that size.
  int IndexOf(int size) {
    for (int i = 0; i < strip()->ItemCount(); ++i) {
      if (strip()->Items()[size_t(i)].Size == size) return i;
    }
    return -1;
  }
  // What the strip paints for `size`, and what it should paint for a straight image.
  const QImage& StripImage(int size) { return strip()->Items()[size_t(IndexOf(size))].Image; }
  // Strip items hold premultiplied images, so straight size images are converted the same way
  // before they are compared.
  static QImage Painted(const QImage& straight) {
    return straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  void DoubleClick(int size) {
    QTest::mouseDClick(strip(), Qt::LeftButton, {}, strip()->ItemRect(IndexOf(size)).center());
  }
  // A filled rectangle dragged over the middle of the canvas with the real tool.
  void DrawOnCanvas() {
    ToolEngine& tools = window.Input()->Tools();
    tools.SelectTool(FilledRectangleTool);
    // Scene coordinates around the middle of the view. The page is centred there at zoom 1, so the
    // 80 x 80 square lies inside the 128 x 128 page.
    const QPointF c(window.Scene()->width() / 2.0, window.Scene()->height() / 2.0);
    tools.PointerDown(1, 0, float(c.x() - 40), float(c.y() - 40));
    tools.PointerMove(1, 0, float(c.x() + 40), float(c.y() + 40));
    tools.PointerUp(1, 0, float(c.x() + 40), float(c.y() + 40));
  }
  bool BarShown() { return frame()->SizeBar()->isVisible(); }

  QTemporaryDir dir;
  SettingsStore settings{dir.filePath("settings.ini")};
  MainWindow window{settings};
  QStringList questions;
  bool answer = false;
};

TEST_F(SizesPanelTest, TheSectionListsTheChosenListLargestFirstAndABadListLosesNothing) {
  EXPECT_EQ(Shown(), (std::vector<int>{128, 64, 48, 32, 24, 16}));
  EXPECT_EQ(strip()->ItemName(IndexOf(16)), "16 x 16, derived");
  ASSERT_TRUE(panel()->ChooseIcoSizes("windows-all"));
  EXPECT_EQ(Shown(), (std::vector<int>{128, 96, 80, 72, 64, 60, 48, 40, 36, 32, 30, 24, 20, 16}));

  // A bad list is explained and offered again as typed; cancelling keeps the list in use.
  QStringList offered, warnings;
  // The first reply is refused and must come back as typed; the second one is accepted.
  QStringList typed{"40, 300", "40, 20"};
  panel()->AskText = [&](const QString&, const QString& text) -> std::optional<QString> {
    offered << text;
    // Returning nullopt stands for the user cancelling the prompt.
    if (typed.isEmpty()) return std::nullopt;
    return typed.takeFirst();
  };
  panel()->Warn = [&](const QString& message) { warnings << message; };
  panel()->AskForCustomList();
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings[0].contains("40, 300")) << warnings[0].toStdString();
  ASSERT_EQ(offered.size(), 2);
  EXPECT_EQ(offered[1], "40, 300");
  EXPECT_EQ(Shown(), (std::vector<int>{40, 20}));
  EXPECT_EQ(doc().IcoSizeList, (std::vector<int>{40, 20}));
  // The stored setting joins the list with commas and no spaces.
  EXPECT_EQ(panel()->IcoSetting(), "40,20");
  // "nonsense" is refused and offered again, and the next prompt returns nullopt. That gives one
  // more warning and leaves the list in use unchanged.
  typed = {"nonsense"};
  panel()->AskForCustomList();
  EXPECT_EQ(warnings.size(), 2);
  EXPECT_EQ(doc().IcoSizeList, (std::vector<int>{40, 20}));
}

TEST_F(SizesPanelTest, TheStoredListIsUsedAtStartAndABadOneFallsBackToTheDefault) {
  // Text that parses is kept in the setting as typed, spaces included. An empty, unknown or
  // out-of-range entry gives the default list and is stored back as "default".
  const struct {
    const char* stored;
    std::vector<int> list;
    const char* kept;
  } cases[] = {
      {"default", icon_sizes::DefaultIcoSizes(), "default"},
      {"windows-all", icon_sizes::WindowsAllIcoSizes(), "windows-all"},
      {"48, 32,16", {48, 32, 16}, "48, 32,16"},
      {"0,16", icon_sizes::DefaultIcoSizes(), "default"},
      {"windows", icon_sizes::DefaultIcoSizes(), "default"},
      {"", icon_sizes::DefaultIcoSizes(), "default"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    AppSettings values;
    values.IcoSizes = QString::fromLatin1(c.stored);
    // ApplySettings followed by CaptureSettings shows what the panel would store after starting
    // with that value.
    panel()->ApplySettings(values);
    EXPECT_EQ(doc().IcoSizeList, c.list);
    AppSettings captured;
    panel()->CaptureSettings(captured);
    EXPECT_EQ(captured.IcoSizes, QString::fromLatin1(c.kept));
  }
}

TEST_F(SizesPanelTest, DoubleClickDrawsASizeByHandTheCanvasEditsItAndBackReturns) {
  // Kept to show that drawing on a size leaves the main page's picture unchanged.
  const QImage mainBefore = doc().MainComposite();
  EXPECT_FALSE(BarShown());
  DoubleClick(16);
  ASSERT_EQ(doc().EditedSize(), 16);
  ASSERT_NE(doc().Model.DrawnAt(16), nullptr);
  // While a size is edited, the page is that size, and Back returns it to 128.
  EXPECT_EQ(doc().Model.PageWidth(), 16);
  EXPECT_TRUE(BarShown());
  EXPECT_EQ(frame()->SizeBarText->text(), "Editing the 16 x 16 size drawn by hand");
  EXPECT_EQ(strip()->Edited(), 16);
  EXPECT_EQ(strip()->ItemName(IndexOf(16)), "16 x 16, drawn by hand");

  const QImage sizeBefore = doc().SizeImage(16);
  DrawOnCanvas();
  EXPECT_NE(doc().SizeImage(16), sizeBefore);
  EXPECT_EQ(doc().MainComposite(), mainBefore);
  // Drawing on the size has to reach its strip item at once.
  EXPECT_EQ(StripImage(16), Painted(doc().SizeImage(16)));

  QTest::mouseClick(frame()->BackToMainPage, Qt::LeftButton);
  EXPECT_EQ(doc().EditedSize(), 0);
  EXPECT_FALSE(BarShown());
  EXPECT_EQ(doc().Model.PageWidth(), 128);
  // A click on a hand-drawn size edits it again; a click on a derived one changes nothing.
  QTest::mouseClick(strip(), Qt::LeftButton, {}, strip()->ItemRect(IndexOf(32)).center());
  EXPECT_EQ(doc().EditedSize(), 0);
  QTest::mouseClick(strip(), Qt::LeftButton, {}, strip()->ItemRect(IndexOf(16)).center());
  EXPECT_EQ(doc().EditedSize(), 16);
}

TEST_F(SizesPanelTest, ADragWritesIntoThePreviewsWhereTheyLieAndTheStripShowsThem) {
  ToolEngine& tools = window.Input()->Tools();
  tools.SelectTool(FilledRectangleTool);
  const QPointF c(window.Scene()->width() / 2.0, window.Scene()->height() / 2.0);
  tools.PointerDown(1, 0, float(c.x() - 30), float(c.y() - 30));
  tools.PointerMove(1, 0, float(c.x() - 10), float(c.y() - 10));
  // Collects the buffer addresses of every preview's image and painted image, so the test can
  // check that the drag writes into them in place.
  const auto bits = [&] {
    std::vector<const uchar*> where;
    for (const SizePreview& p : panel()->Previews().Previews()) {
      where.push_back(p.Image.constBits());
      where.push_back(p.Painted.constBits());
    }
    return where;
  };
  // Taken after the first move, so the preview buffers already exist.
  const std::vector<const uchar*> before = bits();
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    tools.PointerMove(1, 0, float(c.x() - 10 + 7 * step), float(c.y() - 10 + 5 * step));
    // The strip held the images between the steps and let go of them for the update: had it
    // not, each would have been copied before being written.
    EXPECT_EQ(bits(), before);
    // Each strip item shares the painted buffer of the preview at the same index.
    for (size_t i = 0; i < panel()->Previews().Previews().size(); ++i) {
      EXPECT_EQ(strip()->Items()[i].Image.constBits(),
                panel()->Previews().Previews()[i].Painted.constBits());
    }
    // What is on the screen, though only the changed parts were painted again, is what a
    // whole new picture of the strip shows.
    QCoreApplication::processEvents();
    // The visible part of the strip on screen must match a fresh grab of it. Both are converted to
    // RGB32, so only the colours are compared.
    const QRect seen = strip()->visibleRegion().boundingRect();
    ASSERT_FALSE(seen.isEmpty());
    const QImage screen = window.screen()
                              ->grabWindow(window.winId())
                              .toImage()
                              .copy(QRect(strip()->mapTo(&window, seen.topLeft()), seen.size()))
                              .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(screen, strip()->grab(seen).toImage().convertToFormat(QImage::Format_RGB32));
  }
  tools.PointerUp(1, 0, float(c.x() + 20), float(c.y() + 20));
  // After the release, every item shows the premultiplied form of its size's image.
  for (const CtlSizes::Item& item : strip()->Items()) {
    SCOPED_TRACE(item.Size);
    EXPECT_EQ(item.Image, Painted(doc().SizeImage(item.Size)));
  }
}

TEST_F(SizesPanelTest, MakeFromPageAgainAsksOnlyWhenTheSizeHoldsWorkOfItsOwn) {
  // An untouched hand-drawn size goes back to derived without a question. Once it has been drawn
  // on, the question is asked: a "no" keeps it and a "yes" drops it.
  const struct {
    const char* name;
    bool draw;
    bool answer;
    bool asked;
    bool derived;
  } cases[] = {
      {"untouched", false, false, false, true},
      {"drawn on, kept", true, false, true, false},
      {"drawn on, dropped", true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    questions.clear();
    answer = c.answer;
    // Each case needs 24 to be derived at its start, which the end of the previous case ensures.
    ASSERT_TRUE(panel()->DrawByHand(24));
    if (c.draw) DrawOnCanvas();
    const int steps = doc().Snapshots.UndoPosition();
    EXPECT_EQ(panel()->MakeFromPageAgain(24), c.derived);
    EXPECT_EQ(questions.size(), c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_EQ(questions[0],
                "Make the 24 x 24 size from the page again? What was drawn by hand is lost.");
    }
    EXPECT_EQ(doc().Model.DrawnAt(24) == nullptr, c.derived);
    EXPECT_EQ(strip()->Items()[size_t(IndexOf(24))].Drawn, !c.derived);
    // The kept size is made from the page again, so that the next case can draw it by hand once
    // more.
    if (!c.derived) {
      answer = true;
      ASSERT_TRUE(panel()->MakeFromPageAgain(24));
      continue;
    }
    // One step: undo brings the hand-drawn size back, with what was drawn on it.
    EXPECT_EQ(doc().Snapshots.UndoPosition(), steps + 1);
    // Undo changes only the document, so MirrorState must run before the strip is read.
    doc().Undo();
    window.MirrorState();
    ASSERT_NE(doc().Model.DrawnAt(24), nullptr);
    EXPECT_TRUE(strip()->Items()[size_t(IndexOf(24))].Drawn);
    EXPECT_EQ(StripImage(24), Painted(doc().SizeImage(24)));
    answer = true;
    // Leaves 24 derived for the next case.
    ASSERT_TRUE(panel()->MakeFromPageAgain(24));
  }
}

TEST_F(SizesPanelTest, UndoAndRedoAcrossPagesMoveTheBarAndTheSection) {
  ASSERT_TRUE(panel()->DrawByHand(32));
  ASSERT_TRUE(BarShown());
  // Undoing DrawByHand also returns the editor to the main page.
  doc().Undo();
  window.MirrorState();
  EXPECT_EQ(doc().EditedSize(), 0);
  EXPECT_FALSE(BarShown());
  EXPECT_FALSE(strip()->Items()[size_t(IndexOf(32))].Drawn);
  EXPECT_EQ(strip()->Edited(), 0);
  doc().Redo();
  window.MirrorState();
  EXPECT_EQ(doc().EditedSize(), 32);
  EXPECT_TRUE(BarShown());
  EXPECT_TRUE(strip()->Items()[size_t(IndexOf(32))].Drawn);
  EXPECT_EQ(strip()->Edited(), 32);
}

TEST_F(SizesPanelTest, SwitchingPagesEndsAPolygonInProgress) {
  ToolEngine& tools = window.Input()->Tools();
  tools.SelectTool(PolygonSelectionTool);
  const float cx = window.Scene()->width() / 2.0f, cy = window.Scene()->height() / 2.0f;
  // Two clicks leave the polygon open with points pending, and switching to the 48 size must clear
  // them.
  tools.PointerDown(1, 0, cx, cy);
  tools.PointerUp(1, 0, cx, cy);
  tools.PointerDown(1, 0, cx + 30, cy);
  tools.PointerUp(1, 0, cx + 30, cy);
  ASSERT_FALSE(tools.PolygonPoints().empty());
  ASSERT_TRUE(panel()->DrawByHand(48));
  EXPECT_TRUE(tools.PolygonPoints().empty());
}

TEST_F(SizesPanelTest, SizesDrawnFromAnSvgSaySoUntilTheLayerIsDrawnOn) {
  const QString path = dir.filePath("drawing.svg");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A 16-unit viewBox drawn at 128 pixels, so every size is rendered from the drawing itself.
    f.write("<svg xmlns='http://www.w3.org/2000/svg' width='128' height='128' viewBox='0 0 16 16'>"
            "<rect x='1' y='1' width='1' height='14' fill='#c02020'/>"
            "<rect x='4' y='2' width='9' height='9' fill='#2040c0'/></svg>");
  }
  doc().Modified = false;
  ASSERT_TRUE(window.Files().ShellOpenFile(path));
  QTRY_VERIFY_WITH_TIMEOUT(!window.Timer4().isActive(), 3000);
  window.MirrorState();
  // Checks the caption and the picture of the 16 and 24 items against the given kind of origin.
  const auto expectShown = [&](const char* kind) {
    for (const int size : {16, 24}) {
      SCOPED_TRACE(size);
      EXPECT_EQ(strip()->ItemName(IndexOf(size)),
                QStringLiteral("%1 x %1, %2").arg(size).arg(QLatin1String(kind)));
      EXPECT_EQ(StripImage(size), Painted(doc().SizeImage(size)));
    }
  };
  expectShown("derived from SVG");

  // A pencil stroke across the drawing makes its layer pixels like any other.
  ToolEngine& tools = window.Input()->Tools();
  tools.SelectTool(PencilTool);
  const QPointF c(window.Scene()->width() / 2.0, window.Scene()->height() / 2.0);
  tools.PointerDown(1, 0, float(c.x() - 20), float(c.y()));
  tools.PointerMove(1, 0, float(c.x() + 20), float(c.y() + 10));
  tools.PointerUp(1, 0, float(c.x() + 20), float(c.y() + 10));
  window.MirrorState();
  // Once the layer is drawn on, its sizes are plain "derived".
  expectShown("derived");

  // Undoing the stroke brings the SVG origin back, caption included.
  doc().Undo();
  window.MirrorState();
  expectShown("derived from SVG");
}

}  // namespace
