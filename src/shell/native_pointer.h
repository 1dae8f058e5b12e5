#pragma once

#include <QPointF>
#include <QtGui/qwindowdefs.h>
#include <QtGlobal>

#include <optional>

// The pointer as the X11 server reports it: positions in the window's device pixels, before Qt
// divides them by the screen scale and rounds them to logical pixels.

// Starts watching the pointer events the application receives; calling it again is harmless.
void WatchNativePointer();
// The window-local device position of the latest pointer event seen for the native window
// `window` with the event time `timestamp`, if there is one.
std::optional<QPointF> LatestPointerAt(WId window, quint64 timestamp);
