#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "cli/apply_ops.h"
#include "cli/canvas_ops.h"
#include "controls/tool_barvs.h"
#include "shell/canvas_input.h"
#include "shell/main_window.h"
#include "shell/settings_store.h"
#include "shell/tool_panel.h"
#include "shell/window_frame.h"

namespace {

// The command line must draw what a freshly started window draws: compare what the window's
// panels show at a first start (nothing stored) with what the command line runs with.
TEST(DrawingDefaults, CommandLineStartsWithTheWindowsFirstStartSettings) {
  QTemporaryDir dir;
  SettingsStore settings{dir.filePath("settings.ini")};
  MainWindow window{settings};
  WindowFrame* frame = window.Frame();
  const ToolEngine& tools = window.Input()->Tools();
  const DrawingColors& cliColors = ApplyOpColors();
  const ToolSettings& cli = ApplyOpToolSettings();

  EXPECT_EQ(cliColors.SwatchColors, window.Colors().SwatchColors);
  EXPECT_EQ(cliColors.ActiveSwatch, window.Colors().ActiveSwatch);
  // The command line's colour panel starts afresh for each operation.
  IconDocument cliDocument;
  DrawingColors cliStart = DrawingDefaults::Colors();
  const ToolEngine cliTools(cliDocument, cliStart);
  EXPECT_EQ(cliTools.Colors().Opacity().Value, frame->ColorOpacity->Value());
  EXPECT_EQ(cli.LineWidth.Value, frame->LineWidth->ColorValue());
  EXPECT_EQ(cli.BrushSize, frame->CtlScroll23->Value());
  EXPECT_EQ(cli.BrushOpacity, frame->CtlScroll22->Value());
  EXPECT_EQ(cli.Fill, tools.Settings().Fill);
  EXPECT_TRUE(window.Tools()->ToolBarvs3->GetButtonPressState(cli.Fill + 1));
  // Something a stroke can see: an opaque colour to draw with.
  EXPECT_EQ(qAlpha(cliColors.SwatchColors[cliColors.ActiveSwatch]), 255);
}

}  // namespace
