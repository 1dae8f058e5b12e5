#pragma once

#include <QObject>

#include <functional>

class ChangeBatch;
class CtlScroll2;
class EditorHost;
class QScrollBar;
class WindowFrame;
struct ScrollBarModel;

// The frame's controls that edit the document: the right panel's sliders, the scroll bars and
// the page size boxes. Show mirrors the document into them; what the user does with them goes
// back to the document as commands. A slider drag is one undo step and one batch: press takes
// the snapshot, every change works from the pristine copy and repaints the canvas, release
// finishes and the rest of the window follows.
class FrameControls : public QObject {
  Q_OBJECT

 public:
  FrameControls(EditorHost& host, ChangeBatch& batch, WindowFrame* frame,
                QObject* parent = nullptr);

  // The panel state, background colour box and scroll bars as the document has them.
  void Show();

  // Opacity and colour adjustments hand the keyboard back to the canvas once released.
  std::function<void()> FocusCanvas;

 private:
  void WireSliders();
  void WireSlider(CtlScroll2* slider, std::function<void()> press,
                  std::function<void(int)> change, std::function<void()> release);
  void ScrollBarMoved(ScrollBarModel& model, int value);
  static void ShowScrollBar(QScrollBar* bar, const ScrollBarModel& model);

  EditorHost& host_;
  ChangeBatch& batch_;
  WindowFrame* frame_;
  bool showing_ = false;  // the controls' own change signals are not the user's
};
