#pragma once

#include <QColor>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class CanvasInput;
struct AppSettings;
struct DrawingColors;
class IconDocument;
class QFrame;
class QLabel;
class ToolBarvs;
class WindowFrame;

// The tool bar, its fly-out bars, the drawing colours and the brush panel, mirrored from the tool
// engine: clicks go to the engine, and after every change the widgets show its state.
class ToolPanel : public QObject {
  Q_OBJECT

 public:
  ToolPanel(CanvasInput& input, IconDocument& document, WindowFrame* frame);

  ToolBarvs* ToolBarvs3 = nullptr;  // fill mode
  ToolBarvs* ToolBarvs5 = nullptr;  // selection type
  ToolBarvs* ToolBarvs6 = nullptr;  // eraser type
  QLabel* BrushSize = nullptr;
  QLabel* BrushOpacity = nullptr;
  QLabel* BrushCaption = nullptr;
  QFrame* Shape3 = nullptr;  // the brush panel's orange frame, flashed when it opens
  QTimer Timer5;             // brush panel slide
  QTimer Timer6;             // frame blink

  // The colour chooser: the initial colour (none for the page background) in, the choice or
  // nothing when cancelled out. Tests replace it; by default it is the platform's chooser with
  // custom colours kept for the run.
  std::function<std::optional<QColor>(std::optional<QColor> initial)> ChooseColor;

  // Pushes the engine's state into the widgets.
  void Mirror();

  // The stored brush sliders and drawing colours; the tools take them as the panel then shows.
  void ApplySettings(const AppSettings& values, DrawingColors& colors);
  void CaptureSettings(AppSettings& values, const DrawingColors& colors) const;

 private:
  void BuildFlyOuts();
  void BuildBrushPanel();
  void Wire();
  void ToolBarClicked(int index);
  void PlaceFlyOut(ToolBarvs* bar, int top);
  void SlideTick();
  void BlinkTick();
  static std::optional<QColor> PlatformChooser(std::optional<QColor> initial);

  CanvasInput& input_;
  IconDocument& document_;
  WindowFrame* frame_;
  bool mirroring_ = false;
  int blinkTicks_ = 0;
};
