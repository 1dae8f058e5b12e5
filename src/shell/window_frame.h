#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWidget>

#include <array>

#include "controls/ctl_captions.h"
#include "controls/ctl_layers.h"
#include "controls/ctl_scroll.h"
#include "controls/ctl_scroll2.h"
#include "controls/ctl_sizes.h"
#include "controls/ctl_title.h"
#include "controls/tool_barvs.h"
#include "shell/main_layout.h"

class ColorSwatch;
struct AppSettings;
class FormDefinition;
class QPushButton;
class QScrollArea;
class QToolButton;
class SceneWidget;
struct ButtonState;
struct WindowState;

// The regions of the editor window around the canvas: command bar, tool bar, the right panel's
// collapsible sections, the "Properties" panel and the tip bar, built from the stored window
// definition and laid out by ComputeMainLayout. It shows state; MainWindow connects its signals.
class WindowFrame : public QWidget {
  Q_OBJECT

 public:
  WindowFrame(const FormDefinition& form, SceneWidget* scene, QWidget* parent = nullptr);

  ToolBarvs* ToolBarvs1 = nullptr;  // command bar
  ToolBarvs* ToolBarvs2 = nullptr;  // tools
  ToolBarvs* ToolBarvs4 = nullptr;  // layer bar
  std::array<CtlTitle*, 4> Titles{};  // Icon Opacity, HUE/Saturation, Icon Resize, Layer
  CtlTitle* CtlTitle4 = nullptr;      // Properties
  CtlScroll2* CtlScroll21 = nullptr;
  CtlScroll2* HUEscroll = nullptr;
  CtlScroll2* SaturationScroll = nullptr;
  CtlScroll2* BrightnessScroll = nullptr;
  CtlScroll2* ContrastScroll = nullptr;
  CtlScroll2* ScaleScroll = nullptr;
  QLineEdit* HueValue = nullptr;
  QLineEdit* SaturationValue = nullptr;
  QLineEdit* BrightnessValue = nullptr;
  QLineEdit* ContrastValue = nullptr;
  QLineEdit* ScaleValue = nullptr;
  CtlLayers* LayerPanel = nullptr;
  CtlScroll* PageWidthBox = nullptr;   // CtlScroll1
  CtlScroll* PageHeightBox = nullptr;  // CtlScroll2
  CtlScroll* LineWidth = nullptr;      // Border Width
  ColorSwatch* WhiteColor = nullptr;   // page background colour box
  QToolButton* Nocolor = nullptr;      // transparent page background
  std::array<ColorSwatch*, 2> SwatchBoxes{};  // the two drawing colours
  QToolButton* SwapColors = nullptr;
  CtlScroll2* ColorOpacity = nullptr;  // Fill Color Opacity
  CtlScroll2* CtlScroll23 = nullptr;   // brush size
  CtlScroll2* CtlScroll22 = nullptr;   // brush opacity
  QScrollBar* Hs1 = nullptr;
  QScrollBar* Vs1 = nullptr;
  // The "Sizes" section between Icon Resize and Layer, and the bar above the canvas that names
  // the size being edited.
  CtlTitle* SizesTitle = nullptr;
  QScrollArea* SizesScroll = nullptr;
  CtlSizes* SizesStrip = nullptr;
  QLabel* SizeBarText = nullptr;
  QPushButton* BackToMainPage = nullptr;

  QWidget* BrushPanel() const { return brushPanel_; }
  QWidget* TipBarWidget() const { return tipBar_; }
  QWidget* BottomPanel() const { return bottomPanel_; }
  QWidget* RightPanel() const { return rightPanel_; }

  const MainLayout& Layout() const { return layout_; }
  // Mirrors the engine's panel state: sliders, value boxes, enabled and pressed buttons.
  void ShowState(const WindowState& state);
  // Only the value boxes beside the sliders, which follow a slider drag.
  void ShowSliderValues(const WindowState& state);
  // The "Sizes" section's number for SetSectionOpen and SectionOpen.
  static constexpr int kSizesSection = 4;
  // Opens or closes a right-panel section (0..3, kSizesSection) or, with -1, the "Properties"
  // panel.
  void SetSectionOpen(int section, bool open);
  bool SectionOpen(int section) const;
  // Shows the bar above the canvas for a size being edited (0: the main page, no bar).
  void ShowEditedSize(int size);
  QWidget* SizeBar() const { return sizeBar_; }
  // The stored open sections and "Properties" panel (the last section is not shown here).
  void ApplySettings(const AppSettings& values);
  void CaptureSettings(AppSettings& values) const;

 signals:
  void LaidOut();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void BuildRightPanel(const FormDefinition& form);
  void BuildBottomPanel(const FormDefinition& form);
  void BuildSizes(const FormDefinition& form);
  void NameControls();
  void SetTabOrder();
  void Relayout();
  void PlaceSectionContents();
  CtlTitle* TitleOf(int section) const;
  static void ShowButtons(ToolBarvs* bar, const ButtonState* states, int count);

  SceneWidget* scene_;
  QWidget* rightPanel_;
  QWidget* bottomPanel_;
  QWidget* tipBar_;
  QWidget* brushPanel_ = nullptr;
  QWidget* sizeBar_ = nullptr;
  std::array<QWidget*, 4> contents_{};
  MainLayout layout_;
};
