#pragma once

#include <QGuiApplication>

// The wait cursor for the lifetime of the object: the shell's own slow work (a dialog building
// its previews, the splash). Work on the document goes through core's BusyScope instead.
class WaitCursor {
 public:
  WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};
