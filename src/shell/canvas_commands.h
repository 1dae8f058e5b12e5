#pragma once

#include <QObject>

class ChangeBatch;
class QWidget;

// Makes each pointer or key event on the canvas one command, and a left-button drag from press
// to release one batch in which only the canvas follows the pointer.
class CanvasCommands : public QObject {
  Q_OBJECT

 public:
  // Install after the canvas's input handler: this filter has to see each event first.
  CanvasCommands(QWidget* scene, ChangeBatch& batch);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ChangeBatch& batch_;
  bool delivering_ = false;
};
