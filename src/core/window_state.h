#pragma once

#include <QString>

#include <array>

#include "core/icon_templates.h"

class IconDocument;

// What the window shows of the engine's state, named after the widgets that show it. It is
// computed from the document after each command (ComputeWindowState); the window mirrors it into
// its widgets and holds no document logic of its own.
struct SliderState {
  int Value = 0;
  bool Enabled = false;
};

struct ButtonState {
  bool Enabled = true;
  bool Pressed = false;
};

// Command-bar (ToolBarvs1) buttons, numbered as the bar numbers them (1-based); 5 and 8 are the
// bar's separators.
enum CommandButton : int {
  CmdNew = 1, CmdOpen = 2, CmdImport = 3, CmdSave = 4, CmdUndo = 6, CmdRedo = 7,
  CmdZoomIn = 9, CmdZoomOut = 10, CmdOriginalSize = 11,
};

// Layer tool bar (ToolBarvs4) buttons.
enum LayerButton : int {
  LayerNew = 1, LayerRemove = 2, LayerHide = 3, LayerSetOrder = 5, LayerMergeDown = 6,
};

struct MenuState {
  bool Import = false;
  bool Undo = false;
  bool Redo = false;
  // The View > Template item shown checked.
  IconTemplate Template = IconTemplate::None;
};

struct WindowState {
  QString Caption;

  // Right panel sliders.
  SliderState CtlScroll21;  // layer opacity
  SliderState HUEscroll;
  SliderState BrightnessScroll;
  SliderState SaturationScroll;
  SliderState ContrastScroll;
  SliderState ScaleScroll;  // Icon Resize
  QString HueValue;
  QString BrightnessValue;
  QString SaturationValue;
  QString ContrastValue;
  QString ScaleValue;

  // Properties panel page size boxes.
  SliderState PageWidthBox;   // CtlScroll1
  SliderState PageHeightBox;  // CtlScroll2

  std::array<ButtonState, 14> CommandBar{};  // index = CommandButton, 0 unused
  std::array<ButtonState, 7> LayerBar{};     // index = LayerButton, 0 unused
  MenuState Menus;
};

// Every enabled and pressed state of the window has its one rule here.
WindowState ComputeWindowState(const IconDocument& doc);
