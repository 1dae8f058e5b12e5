#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

#include "core/icon_sizes.h"
#include "files/file_result.h"

// Writes a Windows icon file: one entry per image, in the order added, each keeping its alpha.
// Images of 256 pixels a side are stored PNG-compressed (the form every reader expects for that
// size); smaller ones as 32-bit bitmaps with their AND mask. An entry read from an icon file may
// be added as it was read, directory fields and bytes unchanged.
class IconWriter {
 public:
  // Adds one image (any format; stored as straight ARGB32). Sides must be 1 to 256.
  void AddImage(const QImage& image);
  // The same, with the image's PNG encoding already at hand: used for an entry stored as PNG
  // instead of encoding it again. An empty `png` is the same as AddImage(image).
  void AddImage(const QImage& image, const QByteArray& png);
  // Adds an entry exactly as it was read; refused by Finish when it holds no bytes.
  void AddOriginal(const OriginalIconEntry& entry);

  // The complete file, or why an image cannot be stored.
  FileResultOr<QByteArray> Finish() const;

  // The stored form of one smaller image: BITMAPINFOHEADER, bottom-up BGRA rows, AND mask.
  static QByteArray EncodeBitmapEntry(const QImage& argb);

 private:
  // One entry per image added: the image to encode, or an entry kept as read.
  struct Entry {
    QImage Image;
    QByteArray Png;  // the image's PNG when given, else empty
    std::optional<OriginalIconEntry> Original;
  };
  std::vector<Entry> entries_;
};
