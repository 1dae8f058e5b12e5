#pragma once

#include <QImage>
#include <QString>
#include <QTextStream>

class IconDocument;

// `thumbnail FILE OUT.png SIZE`: the page as file managers preview it.
constexpr int kMaxThumbnailSize = 1024;

// A SIZE x SIZE transparent picture with the page (over its background) centred in it: shrunk
// keeping proportions when larger, enlarged by a whole factor with hard pixel edges when smaller,
// so small icons stay crisp.
QImage MakeThumbnail(IconDocument& doc, int size);
// Opens FILE as the window would, writes OUT as PNG; the command line's exit status.
int RunThumbnail(const QString& file, const QString& out, int size, QTextStream& err);
