/*
 * Tests how the application reads, checks and stores its settings. The pure helpers are checked
 * first: colour text parsing and merging, and window placement across two screens. Then each
 * panel's ApplySettings and CaptureSettings round trip is checked without a window. The
 * SettingsTest fixture gives each test an INI file in its own temporary directory, and writes raw
 * or hostile values through a separate QSettings. A MainWindow built over the store must then
 * start with those values, or with the first-start ones when a value is refused. Closing a window,
 * followed by Sync, writes the values back to the file for the next start.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include "controls/form_definition.h"
#include "controls/resource_init.h"
#include "core/window_state.h"
#include "shell/app_settings.h"
#include "shell/canvas_input.h"
#include "shell/color_swatch.h"
#include "shell/edit_menus.h"
#include "shell/scene_widget.h"
#include "shell/tool_panel.h"
#include "shell/help_tips.h"
#include "shell/main_window.h"
#include "shell/settings_store.h"
#include "shell/window_frame.h"
#include "tools/drawing_defaults.h"

namespace {

// Stored placements are in twips and PlaceWindow returns pixels, so 150 * kTwips stored comes back
// as 150.
constexpr int kTwips = AppSettings::kTwipsPerPixel;

TEST(ColorText, ParsesBytesAndRefusesAnythingElse) {
  // ParseColorText gives four channels and -1 where none was read. Leading fields fill in order,
  // and any field outside 0..255, any non-integer, or any extra field refuses the whole text.
  const struct {
    const char* text;
    std::array<int, 4> expected;
  } rows[] = {
      {"255,0,128,255", {255, 0, 128, 255}},
      {" 10, 20 ,30,40", {10, 20, 30, 40}},
      {"128,5", {128, 5, -1, -1}},  // short: the rest stays
      {"", {-1, -1, -1, -1}},
      {"256,0,0,0", {-1, -1, -1, -1}},
      {"-1,0,0,0", {-1, -1, -1, -1}},
      {"ff,0,0,0", {-1, -1, -1, -1}},
      {"1,2,3,4,5", {-1, -1, -1, -1}},
      {",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,", {-1, -1, -1, -1}},
      {"1.5,2,3,4", {-1, -1, -1, -1}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ParseColorText(QString::fromLatin1(row.text)), row.expected) << row.text;
  }
  // Channels run from the high byte down, and -1 keeps the old byte: 0xFF112233 with {-1, 0x44,
  // -1, 0x66} becomes 0xFF442266.
  EXPECT_EQ(MergeColor(0xFF112233u, {-1, 0x44, -1, 0x66}), 0xFF442266u);
  EXPECT_EQ(FormatColorText(0xFF0080FFu), QStringLiteral("255,0,128,255"));
  EXPECT_EQ(OpacityForAlpha(255), 100);
  EXPECT_EQ(OpacityForAlpha(0), 0);
  // The first byte is alpha shown as a percentage: 128 of 255 is 50.2 %, reported as 50.
  EXPECT_EQ(OpacityForAlpha(128), 50);
}

TEST(PlaceWindow, KeepsTheWindowWholeAndOnAScreen) {
  const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
  const QSize minimum(833, 700);
  auto place = [&](int left, int top, int width, int height) {
    AppSettings v;
    v.MainLeft = left;
    v.MainTop = top;
    v.MainWidth = width;
    v.MainHeight = height;
    return PlaceWindow(v, screens, minimum);
  };
  // Never stored: centred at the minimum size.
  EXPECT_EQ(place(0, 0, 0, 0), QRect((1920 - 833) / 2, (1080 - 700) / 2, 833, 700));
  // A stored placement on either screen comes back as it was.
  EXPECT_EQ(place(150 * kTwips, 90 * kTwips, 1000 * kTwips, 800 * kTwips),
            QRect(150, 90, 1000, 800));
  // Left 2000 lies on the second screen, which starts at 1920, so it is kept as it is.
  EXPECT_EQ(place(2000 * kTwips, 10 * kTwips, 900 * kTwips, 750 * kTwips),
            QRect(2000, 10, 900, 750));
  const struct {
    int left, top, width, height;
  } hostile[] = {
      {-30000 * kTwips, -30000 * kTwips, 900 * kTwips, 750 * kTwips},  // off every screen
      {5000 * kTwips, 200 * kTwips, 900 * kTwips, 750 * kTwips},        // right of both
      {100 * kTwips, 1070 * kTwips, 900 * kTwips, 750 * kTwips},        // caption below the edge
      {100 * kTwips, 100 * kTwips, 0, 0},                                // zero size
      {100 * kTwips, 100 * kTwips, -5, -7},                              // negative size
      {100 * kTwips, 100 * kTwips, INT32_MAX, INT32_MAX},                // 2^31
      {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN},
  };
  for (const auto& h : hostile) {
    const QRect r = place(h.left, h.top, h.width, h.height);
    SCOPED_TRACE(testing::Message() << h.left << "," << h.top << " " << h.width << "x"
                                    << h.height);
    // Whatever the input, the result is at least the minimum and at most the first screen's size.
    // A 20-pixel caption strip must also overlap some screen by at least 100 pixels, so the window
    // can still be grabbed and moved.
    EXPECT_GE(r.width(), minimum.width());
    EXPECT_GE(r.height(), minimum.height());
    EXPECT_LE(r.width(), 1920);
    EXPECT_LE(r.height(), 1080);
    bool captionShows = false;
    for (const QRect& s : screens) {
      captionShows |= s.intersected(QRect(r.left(), r.top(), r.width(), 20)).width() >= 100;
    }
    EXPECT_TRUE(captionShows);
  }
}

// Members are built in declaration order: dir, then the file path inside it, then the store over
// that file. Each test therefore starts from an empty directory.
class SettingsTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString file = dir.filePath("settings.ini");
  SettingsStore store{file};

  // A separate QSettings writes straight to the INI file and flushes when it is destroyed, so a
  // later MainWindow reads the value as if an earlier run had stored it.
  void Write(const char* name, const QVariant& value) {
    QSettings raw(file, QSettings::IniFormat);
    raw.setValue(QString::fromLatin1(name), value);
  }
  // Reads the file directly, so it only sees what the store has already written, for example after
  // store.Sync().
  QVariant Stored(const char* name) {
    QSettings raw(file, QSettings::IniFormat);
    return raw.value(QString::fromLatin1(name));
  }
};

// Each panel applies and captures its own values; no window is built.
TEST(PanelSettings, EachPanelAppliesAndCapturesItsOwnValues) {
  InitControlResources();
  // Control resources must be initialised before the form resource can be loaded. If loading
  // fails, an empty form named mForm is used instead.
  const FormDefinition form = FormDefinition::Load(QStringLiteral(":/forms/mform.json"))
                                  .value_or(FormDefinition(QStringLiteral("mForm")));
  IconDocument doc;
  DrawingColors colors = DrawingDefaults::Colors();
  auto* scene = new SceneWidget(doc);
  WindowFrame frame(form, scene);  // owns the scene and, through it, the parts below
  auto* input = new CanvasInput(doc, colors, scene);
  auto* panel = new ToolPanel(*input, doc, &frame);
  auto* tips = new HelpTips(&frame, scene, doc, form);

  AppSettings in;
  in.isQuick = true;
  in.CtlTitle = {false, true, true, false, true};
  in.CtlScroll22 = 42;
  in.CtlScroll23 = 17;
  in.TipsControl = 0;
  // The swatch channels go high byte first, so {192, 16, 32, 48} is 0xC0102030, and the opacity
  // control shows the alpha 0xC0.
  in.ForeColor = {{{192, 16, 32, 48}, {1, 2, 3, 4}}};
  frame.ApplySettings(in);
  panel->ApplySettings(in, colors);
  tips->ApplySettings(in);
  EXPECT_EQ(colors.SwatchColors[0], 0xC0102030u);
  EXPECT_EQ(frame.SwatchBoxes[1]->Colour(), 0x01020304u);
  EXPECT_EQ(frame.ColorOpacity->Value(), OpacityForAlpha(0xC0));
  EXPECT_FALSE(tips->TipsEnabled());

  AppSettings out;
  // Without this copy, the hidden section's flag would keep its default in out, and the comparison
  // with in would fail for a value the panels cannot capture.
  out.CtlTitle[4] = in.CtlTitle[4];  // the hidden section has no control to read back
  frame.CaptureSettings(out);
  panel->CaptureSettings(out, colors);
  tips->CaptureSettings(out);
  EXPECT_EQ(out, in);

  // A stored brush value outside its slider gives the first start's value.
  in.CtlScroll22 = 100000;
  in.CtlScroll23 = -5;
  panel->ApplySettings(in, colors);
  EXPECT_EQ(frame.CtlScroll22->Value(), DrawingDefaults::BrushOpacity);
  EXPECT_EQ(frame.CtlScroll23->Value(), DrawingDefaults::BrushSize);
}

// A first start is not a bare window: the Layer section is open and the tips guide the user.
TEST_F(SettingsTest, CleanAccountGivesCentredMinimumLayerSectionAndTipsOn) {
  MainWindow window(store);
  WindowFrame* frame = window.Frame();
  // Sections -1 to 2 start closed and only section 3 starts open.
  for (int s = -1; s < 3; ++s) EXPECT_FALSE(frame->SectionOpen(s)) << s;
  EXPECT_TRUE(frame->SectionOpen(3));  // "Layer"
  EXPECT_TRUE(window.Tips().TipsEnabled());
  EXPECT_EQ(window.size(), window.minimumSizeHint().expandedTo(window.minimumSize()));
  const QRect screen = AvailableScreens().first();
  // The window is centred across the first available screen, and its left edge is held at the
  // screen's edge when the window is wider than the screen.
  EXPECT_EQ(window.pos().x(), screen.left() + std::max((screen.width() - window.width()) / 2, 0));
  // The brush and colours start from the shared first-start drawing settings.
  EXPECT_EQ(frame->CtlScroll22->Value(), DrawingDefaults::BrushOpacity);
  EXPECT_EQ(frame->CtlScroll23->Value(), DrawingDefaults::BrushSize);
  EXPECT_EQ(window.Colors().SwatchColors[0], 0xFF000000u);
  EXPECT_EQ(frame->ColorOpacity->Value(), 100);
}

TEST_F(SettingsTest, StoredValuesAreAppliedAndHostileOnesFallBack) {
  Write("MainLeft", 60 * kTwips);
  Write("MainTop", 40 * kTwips);
  // A stored -1 opens a section: isQuick controls section -1 and CtlTitle2 controls section 1,
  // while CtlTitle4 is left unwritten so section 3 keeps its open default.
  Write("isQuick", -1);
  Write("CtlTitle2", -1);
  Write("CtlTitle5", 1);
  Write("CtlScroll22", 55);
  // Text that is not a number gives the first-start brush size, while 55 on the other slider is
  // within range and is kept.
  Write("CtlScroll23", "lots");
  Write("TipsControl", 1);
  // Alpha 128 is applied to swatch 0, and the opacity control then shows 50.
  Write("ForeColor0", "128,0,128,255");
  // Too many fields refuse the whole text, so swatch 1 keeps its white default.
  Write("ForeColor1", "9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9");
  // An unknown state number gives a window that is not maximised.
  Write("MainState", 77);
  MainWindow window(store);
  WindowFrame* frame = window.Frame();
  EXPECT_EQ(window.pos(), QPoint(60, 40));
  EXPECT_TRUE(frame->SectionOpen(-1));
  EXPECT_FALSE(frame->SectionOpen(0));
  EXPECT_TRUE(frame->SectionOpen(1));
  EXPECT_FALSE(frame->SectionOpen(2));
  EXPECT_TRUE(frame->SectionOpen(3));
  EXPECT_EQ(frame->CtlScroll22->Value(), 55);
  EXPECT_EQ(frame->CtlScroll23->Value(), DrawingDefaults::BrushSize);
  EXPECT_TRUE(window.Tips().TipsEnabled());
  EXPECT_EQ(window.Colors().SwatchColors[0], 0x800080FFu);
  EXPECT_EQ(frame->ColorOpacity->Value(), 50);
  EXPECT_EQ(window.Colors().SwatchColors[1], 0xFFFFFFFFu);  // refused text: unchanged
  EXPECT_FALSE(window.isMaximized());
}

TEST_F(SettingsTest, HostileFilesNeverBreakTheStart) {
  const struct {
    const char* name;
    QVariant value;
  } rows[] = {
      {"MainLeft", "2147483648"},       {"MainTop", -2147483647},
      {"MainWidth", 0},                 {"MainHeight", "2147483647"},
      {"MainWidth", "12e4"},            {"MainLeft", "left"},
      {"MainState", -1},                {"MainState", "maximised"},
      {"isQuick", "yes"},               {"CtlTitle5", 12345678},
      {"CtlScroll22", 1000000},         {"CtlScroll23", -3},
      {"TipsControl", 2},               {"TipsControl", "on"},
      {"ForeColor0", "1,2,3,4,5,6,7"},  {"ForeColor1", QString(100000, QChar('9'))},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QFile::remove(file);
    // MainLeft and MainTop of 30000000 twips are far beyond both test screens. A start that comes
    // out on screen therefore shows that placement fell back, unless the row itself replaced one
    // of them.
    Write("MainLeft", 30000000);  // far off every screen unless the row replaces it
    Write("MainTop", 30000000);
    Write(row.name, row.value);
    MainWindow window(store);
    WindowFrame* frame = window.Frame();
    const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
    EXPECT_GE(window.width(), minimum.width());
    EXPECT_GE(window.height(), minimum.height());
    bool onScreen = false;
    for (const QRect& s : AvailableScreens()) {
      onScreen |= s.intersects(QRect(window.pos(), QSize(window.width(), 20)));
    }
    EXPECT_TRUE(onScreen);
    // A stored brush value outside a slider's range must never leave that slider outside its own
    // bounds.
    for (CtlScroll2* slider : {frame->CtlScroll22, frame->CtlScroll23}) {
      EXPECT_GE(slider->Value(), slider->MinValue());
      EXPECT_LE(slider->Value(), slider->MaxValue());
    }
    // Tips are on unless a value was stored; a stored one other than 1 means off.
    EXPECT_EQ(window.Tips().TipsEnabled(), QString::fromLatin1(row.name) != "TipsControl");
    // No row stores a valid colour, so both swatches keep their first-start black and white.
    EXPECT_EQ(window.Colors().SwatchColors[0], 0xFF000000u);
    EXPECT_EQ(window.Colors().SwatchColors[1], 0xFFFFFFFFu);
  }
}

TEST_F(SettingsTest, CloseStoresEverythingAndTheNextStartRestoresIt) {
  {
    MainWindow window(store);
    window.move(70, 50);
    window.resize(window.width() + 40, window.height() + 30);
    window.Frame()->SetSectionOpen(-1, true);
    window.Frame()->SetSectionOpen(2, true);
    window.Frame()->CtlScroll22->SetValue(42);
    window.Frame()->CtlScroll23->SetValue(17);
    window.Tips().SetTipsEnabled(true);
    window.Colors().SwatchColors = {0xC0102030u, 0x01020304u};
    window.show();
    ASSERT_TRUE(window.close());
  }
  store.Sync();
  // Open sections are stored as -1 and closed ones as 0. CtlTitleN holds section N - 1, so
  // CtlTitle3 = -1 records the section 2 opened above.
  EXPECT_EQ(Stored("isQuick").toInt(), -1);
  EXPECT_EQ(Stored("CtlTitle1").toInt(), 0);
  EXPECT_EQ(Stored("CtlTitle3").toInt(), -1);
  EXPECT_EQ(Stored("TipsControl").toInt(), 1);
  EXPECT_EQ(Stored("ForeColor0").toString(), QStringLiteral("192,16,32,48"));
  // A window closed in its normal state stores MainState 0.
  EXPECT_EQ(Stored("MainState").toInt(), 0);

  // The same store is read again, so the values restored here are the ones written by the close
  // above.
  MainWindow again(store);
  EXPECT_EQ(again.pos(), QPoint(70, 50));
  EXPECT_TRUE(again.Frame()->SectionOpen(-1));
  EXPECT_TRUE(again.Frame()->SectionOpen(2));
  EXPECT_FALSE(again.Frame()->SectionOpen(1));
  EXPECT_EQ(again.Frame()->CtlScroll22->Value(), 42);
  EXPECT_EQ(again.Frame()->CtlScroll23->Value(), 17);
  EXPECT_TRUE(again.Tips().TipsEnabled());
  EXPECT_EQ(again.Colors().SwatchColors[0], 0xC0102030u);
  EXPECT_EQ(again.Colors().SwatchColors[1], 0x01020304u);
}

// The pixel grid's switch: a clean start shows the grid, a stored switch is followed, and a value
// that is not one is ignored.
TEST_F(SettingsTest, PixelGridSwitchRoundTripsAndBadValuesKeepItOn) {
  const struct {
    QVariant stored;  // null: never stored
    bool on;
  } rows[] = {{QVariant(), true}, {0, false},       {-1, true},  {1, true},
              {"yes", true},      {2, true},        {"", true},  {" 0 ", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored.toString().toStdString());
    QFile::remove(file);
    if (!row.stored.isNull()) Write("PixelGrid", row.stored);
    MainWindow window(store);
    EXPECT_EQ(window.Document().View.PixelGrid, row.on);
    EXPECT_EQ(window.Menus()->Action(QStringLiteral("m_PixelGrid"))->isChecked(), row.on);
  }
  // A store of its own: the one above still holds the last row's value in memory.
  const QString gridFile = dir.filePath("grid.ini");
  SettingsStore gridStore(gridFile);
  {
    MainWindow window(gridStore);
    // The grid starts on, so one trigger of the menu action switches it off.
    window.Menus()->Action(QStringLiteral("m_PixelGrid"))->trigger();  // off
    ASSERT_FALSE(window.Document().View.PixelGrid);
    window.show();
    ASSERT_TRUE(window.close());
  }
  gridStore.Sync();
  // The switched-off grid is stored as 0, which the next window reads as off.
  EXPECT_EQ(QSettings(gridFile, QSettings::IniFormat).value("PixelGrid").toInt(), 0);
  MainWindow again(gridStore);
  EXPECT_FALSE(again.Document().View.PixelGrid);
}

// The template over the page: a stored key is followed and shown checked in the View menu, any
// other text reads as none, and the window keeps a choice made from the menu.
TEST_F(SettingsTest, TemplateRoundTripsAndUnknownKeysReadAsNone) {
  const struct {
    QVariant stored;  // null: never stored
    IconTemplate shown;
  } rows[] = {{QVariant(), IconTemplate::None},     {"macos", IconTemplate::MacOS},
              {" gnome ", IconTemplate::Gnome},       {"maskable", IconTemplate::Maskable},
              {"MACOS", IconTemplate::None},          {"watchos", IconTemplate::None},
              {3, IconTemplate::None}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored.toString().toStdString());
    QFile::remove(file);
    if (!row.stored.isNull()) Write("Template", row.stored);
    MainWindow window(store);
    EXPECT_EQ(window.Document().View.Template, row.shown);
    // Exactly one template action is checked, the one shown, and that includes None when no
    // template is shown.
    for (const IconTemplateName& n : IconTemplateNames()) {
      EXPECT_EQ(window.Menus()->Action(EditMenus::TemplateActionName(n.Kind))->isChecked(),
                n.Kind == row.shown)
          << n.Key;
    }
  }
  const QString own = dir.filePath("template.ini");
  SettingsStore ownStore(own);
  {
    MainWindow window(ownStore);
    window.Menus()->Action(EditMenus::TemplateActionName(IconTemplate::WindowsPlate))->trigger();
    ASSERT_EQ(window.Document().View.Template, IconTemplate::WindowsPlate);
    window.show();
    ASSERT_TRUE(window.close());
  }
  ownStore.Sync();
  // The menu's choice is stored under its text key, and the next window built over the same store
  // reads that key back.
  EXPECT_EQ(QSettings(own, QSettings::IniFormat).value("Template").toString(), "windows-plate");
  MainWindow again(ownStore);
  EXPECT_EQ(again.Document().View.Template, IconTemplate::WindowsPlate);
}

// The icon set's masks are off until chosen, then kept; text that is no number reads as off.
TEST_F(SettingsTest, IconSetMasksAreOffUntilChosen) {
  // With nothing stored, both masks read as the default-constructed value.
  EXPECT_EQ(ReadIconSetMasks(store), IconSetMasks{});
  WriteIconSetMasks(store, IconSetMasks{true, false});
  // Reading through a new store over the same file shows that the write reached the file, not just
  // the first store's memory.
  EXPECT_EQ(ReadIconSetMasks(SettingsStore(file)), (IconSetMasks{true, false}));
  WriteIconSetMasks(store, IconSetMasks{false, true});
  EXPECT_EQ(ReadIconSetMasks(SettingsStore(file)), (IconSetMasks{false, true}));
  // Text that is not a number, including empty text, reads back as the default value.
  Write("IconSetMacMask", "on");
  Write("IconSetWebMask", "");
  EXPECT_EQ(ReadIconSetMasks(SettingsStore(file)), IconSetMasks{});
}

// A window that starts minimised cannot be reached where there is no task bar.
TEST_F(SettingsTest, TheWindowStartsNormalOrMaximisedButNeverMinimised) {
  const struct {
    int stored;
    bool maximised;
  } rows[] = {{0, false}, {1, false}, {2, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.stored);
    Write("MainState", row.stored);
    MainWindow window(store);
    window.show();
    EXPECT_FALSE(window.isMinimized());
    EXPECT_EQ(window.isMaximized(), row.maximised);
  }
  // Nor is a window closed while minimised stored as minimised.
  Write("MainState", 0);
  {
    MainWindow window(store);
    window.show();
    // The window is minimised just before closing, yet the state written is 0, so the next start
    // is not minimised.
    window.setWindowState(Qt::WindowMinimized);
    ASSERT_TRUE(window.isMinimized());
    ASSERT_TRUE(window.close());
  }
  EXPECT_EQ(Stored("MainState").toInt(), 0);
}

TEST_F(SettingsTest, MaximisedWindowKeepsTheStoredPlacement) {
  Write("MainLeft", 33 * kTwips);
  Write("MainTop", 22 * kTwips);
  Write("MainWidth", 1111 * kTwips);
  // Only MainLeft, MainTop and MainWidth are written, together with the maximised state.
  Write("MainState", 2);
  {
    MainWindow window(store);
    window.show();
    EXPECT_TRUE(window.isMaximized());
    ASSERT_TRUE(window.close());
  }
  // Closing while maximised writes back the stored normal placement, not the maximised geometry,
  // so leaving the maximised state later returns to 33, 22 and width 1111.
  EXPECT_EQ(Stored("MainLeft").toInt(), 33 * kTwips);
  EXPECT_EQ(Stored("MainTop").toInt(), 22 * kTwips);
  EXPECT_EQ(Stored("MainWidth").toInt(), 1111 * kTwips);
  EXPECT_EQ(Stored("MainState").toInt(), 2);
}

}  // namespace
