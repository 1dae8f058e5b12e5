#include "cursor_resources.h"

#include <QPixmap>

#include "controls/artwork_ratio.h"

namespace {
struct CursorSpec {
  const char* Name;
  int X;
  int Y;
};
constexpr CursorSpec kCursors[] = {
    {"MOVE", 1, 2}, {"LINE", 14, 15}, {"PICK", 9, 24}, {"ERASE", 4, 22}};

const CursorSpec* Find(const QString& name) {
  for (const CursorSpec& c : kCursors) {
    if (name.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) return &c;
  }
  return nullptr;
}
}  // namespace

QPoint GlyphCursorHotSpot(const QString& name) {
  const CursorSpec* c = Find(name);
  return c ? QPoint(c->X, c->Y) : QPoint(0, 0);
}

QCursor GlyphCursor(const QString& name, qreal deviceRatio) {
  const CursorSpec* c = Find(name);
  if (!c) return QCursor(Qt::ArrowCursor);
  const QPixmap picture = LoadArtworkPixmap(
      QStringLiteral(":/cursors/%1.png").arg(QLatin1String(c->Name)), deviceRatio);
  if (picture.isNull()) return QCursor(Qt::ArrowCursor);
  // Qt 6.4 on X11 puts the hot spot on the pixmap's own pixels, whatever its ratio (measured
  // under Xvfb at scale 2: a 64-pixel cursor with the 1x hot spot pointed off by half).
  const int k = picture.devicePixelRatio() > 1 ? 2 : 1;
  return QCursor(picture, c->X * k, c->Y * k);
}
