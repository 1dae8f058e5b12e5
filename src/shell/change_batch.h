#pragma once

#include <QRect>

#include <functional>

#include "shell/editor_host.h"

// Collects what changed while a command runs and hands it on once, when the outermost command
// ends. A change outside any command is handed on at once. While the pointer is held on the
// canvas or a slider (a drag), only the canvas is handed on; the rest waits for the release.
class ChangeBatch {
 public:
  // What to update. `area` is empty when the whole canvas changed (or did not change at all);
  // `repaint` asks for the repaint to happen now rather than at the next paint.
  struct Pending {
    EditorChanges What;
    QRect Area;
    bool Repaint = false;
  };
  std::function<void(const Pending&)> Flush;

  void Mark(EditorChanges what);
  // The canvas changed: all of it (`repaint` now or soon), or only `area`.
  void MarkCanvas(bool repaint);
  void MarkCanvasArea(const QRect& area);

  void Begin();
  void End();
  // A drag (on the canvas or a slider) starts or ends.
  void SetDragging(bool dragging);
  bool Dragging() const { return held_; }

  // Begin and End for a block.
  class Scope {
   public:
    explicit Scope(ChangeBatch& batch) : batch_(batch) { batch_.Begin(); }
    ~Scope() { batch_.End(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ChangeBatch& batch_;
  };

 private:
  void FlushIfIdle();

  Pending pending_;
  bool wholeCanvas_ = false;
  int depth_ = 0;
  bool held_ = false;
  bool flushing_ = false;
};
