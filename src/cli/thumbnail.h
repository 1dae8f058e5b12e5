#pragma once

#include <QImage>
#include <QString>

#include "files/file_result.h"

class IconDocument;

// `thumbnail FILE OUT.png SIZE`: the page as file managers preview it.
constexpr int kMaxThumbnailSize = 1024;

// A SIZE x SIZE transparent picture with the page (over its background) centred in it: shrunk
// keeping proportions when larger, enlarged by a whole factor with hard pixel edges when smaller,
// so small icons stay crisp.
QImage MakeThumbnail(IconDocument& doc, int size);
// Writes the thumbnail to `out` as PNG.
FileResult WriteThumbnail(IconDocument& doc, const QString& out, int size);
