#pragma once

#include <QObject>

class EditorHost;
class FileCommands;
class QAction;
class QFrame;
class QWidget;
class CtlScroll2;

// The command bar's buttons, and its rules that are not commands: where the keyboard focus goes after a click on the bar,
// and the frame FocusShape that marks the Icon Resize slider while it holds the focus.
class CommandBar : public QObject {
  Q_OBJECT

 public:
  static constexpr int kWebsiteButton = 13;

  CommandBar(CtlScroll2* scaleScroll, QWidget* scene, QObject* parent = nullptr);

  // A click on button `index` as one host command; `web` is Help's website item.
  void Run(int index, EditorHost& host, FileCommands& files, QAction* web);

  QFrame* FocusShape() const { return focusShape_; }
  bool ScaleScrollFocused() const { return scaleFocused_; }

  // After every MouseUp of the bar: a marked resize slider loses its mark and frame; otherwise
  // the canvas takes the keyboard focus.
  void AfterMouseUp();
  // Clears the mark and hides the frame (the slider lost the focus or its section was toggled).
  void ClearFocusMark();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MarkFocused();

  CtlScroll2* scaleScroll_;
  QWidget* scene_;
  QFrame* focusShape_;
  bool scaleFocused_ = false;
};
