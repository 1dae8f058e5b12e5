#pragma once

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>

// Every picture of the resources has a partner drawn at twice the size, "name@2x.png". Screens
// scaled above 100 % take the partner: exact at 2x, and at 1.25x or 1.5x it is filtered down
// instead of the 1x picture being blown up.

// 2 for a device pixel ratio above 1, else 1.
int ArtworkScale(qreal deviceRatio);
// ":/toolbar/New.png" -> ":/toolbar/New@2x.png".
QString HighRatioPath(const QString& path);
// The picture for the ratio: the partner with its device pixel ratio set to 2 above 1, else the
// picture itself (also when the partner is missing).
QImage LoadArtwork(const QString& path, qreal deviceRatio);
QPixmap LoadArtworkPixmap(const QString& path, qreal deviceRatio);
// The device pixel ratio of what the painter paints on (1 without a device).
qreal PainterRatio(const QPainter& painter);
