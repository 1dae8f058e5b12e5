/*
 * Picks resource pictures by the screen's device pixel ratio, preferring the "@2x" partner above
 * ratio 1.
 */
#include "artwork_ratio.h"

#include <QPaintDevice>

#include "controls/resource_init.h"

int ArtworkScale(qreal deviceRatio) { return deviceRatio > 1 ? 2 : 1; }

QString HighRatioPath(const QString& path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return path + QStringLiteral("@2x");
  return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

QImage LoadArtwork(const QString& path, qreal deviceRatio) {
  // Resources are registered before the first load.
  InitControlResources();
  if (ArtworkScale(deviceRatio) == 2) {
    QImage partner(HighRatioPath(path));
    if (!partner.isNull()) {
      partner.setDevicePixelRatio(2);
      return partner;
    }
  }
  return QImage(path);
}

QPixmap LoadArtworkPixmap(const QString& path, qreal deviceRatio) {
  return QPixmap::fromImage(LoadArtwork(path, deviceRatio));
}

qreal PainterRatio(const QPainter& painter) {
  const QPaintDevice* device = painter.device();
  return device ? device->devicePixelRatioF() : 1.0;
}
