#include "shell/change_batch.h"

void ChangeBatch::Mark(EditorChanges what) {
  pending_.What |= what;
  FlushIfIdle();
}

void ChangeBatch::MarkCanvas(bool repaint) {
  wholeCanvas_ = true;
  pending_.Repaint = pending_.Repaint || repaint;
  Mark(EditorChange::Canvas);
}

void ChangeBatch::MarkCanvasArea(const QRect& area) {
  pending_.Area |= area;
  pending_.Repaint = true;
  Mark(EditorChange::Canvas);
}

void ChangeBatch::Begin() { ++depth_; }

void ChangeBatch::End() {
  if (depth_ > 0) --depth_;
  FlushIfIdle();
}

void ChangeBatch::SetDragging(bool held) {
  held_ = held;
  FlushIfIdle();
}

void ChangeBatch::FlushIfIdle() {
  if (depth_ > 0 || flushing_ || !pending_.What) return;
  Pending out = pending_;
  if (wholeCanvas_) out.Area = QRect();
  if (held_) {
    // A drag: the canvas follows the pointer, everything else waits for the release.
    if (!(out.What & EditorChange::Canvas)) return;
    out.What = EditorChange::Canvas;
    pending_.What &= ~EditorChanges(EditorChange::Canvas);
  } else {
    pending_.What = {};
  }
  pending_.Area = QRect();
  pending_.Repaint = false;
  wholeCanvas_ = false;
  // A change made while showing this batch waits for it to finish, then goes out on its own.
  flushing_ = true;
  if (Flush) Flush(out);
  flushing_ = false;
  if (!held_) FlushIfIdle();
}
