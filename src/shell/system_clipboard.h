#pragma once

#include <QImage>
#include <QString>

#include "core/commands/clipboard_commands.h"

class QClipboard;
class QMimeData;

// The window's side of Copy and Paste: what goes onto the system clipboard and what is taken
// from it. Our own copies carry PNG bytes (alpha kept), a plain image for programs that only read
// images, and the marker in a private type naming this process, so Paste knows its own layers and
// no program ever pastes the marker as text. Pictures from other programs are checked against the
// size budget from their header before anything is decoded.
class ClipboardBridge {
 public:
  // The largest picture Paste accepts from outside.
  static constexpr int kMaxSide = 8192;
  static constexpr qint64 kMaxPixels = 64LL * 1000 * 1000;

  // What Paste finds: the contents for PasteLayer, or a message when the data was refused.
  struct Reading {
    SystemClipboard Contents;
    QString Refusal;  // empty: nothing refused (Contents.Bitmap may still be null)
  };

  explicit ClipboardBridge(QClipboard* clipboard);

  // The data Copy puts on the clipboard for `picture`.
  static QMimeData* MakeMimeData(const QImage& picture);
  // The marker's content: this process, so a copy made by another running editor reads as an
  // outside picture.
  static QByteArray MarkerContent();
  // Reads `data` as Paste does. Null data or data of no kind reads as empty, without refusal.
  static Reading Read(const QMimeData* data);
  // True when the size fits the budget.
  static bool WithinBudget(QSize size);

  void Put(const QImage& picture);
  Reading Take() const;
  // Paste's enabling: the clipboard offers a picture of some kind.
  bool HoldsPicture() const;
  QClipboard* Clipboard() const { return clipboard_; }

 private:
  QClipboard* clipboard_;
};
