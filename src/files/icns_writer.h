#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

#include "files/file_result.h"

struct IconSizeSource;

// Writes macOS icon files: a big-endian container of typed elements, each element here a PNG.
// Only the PNG-bearing element types are written; every reader since 2011 understands them.

// One element type: its four-letter code and the pixel side of its image. The 2x types carry the
// image of twice their point size, so they share pixel sizes with the 1x types.
struct IcnsElementType {
  const char* Code;
  int Pixels;
};

// The element types for a page whose larger side is `largestSide`: every type whose pixel side is
// not larger than it, 1x types first, each group by size.
std::vector<IcnsElementType> IcnsElementTypes(int largestSide);

class IcnsWriter {
 public:
  // Adds one element; `code` must be four bytes.
  void AddElement(const QByteArray& code, const QByteArray& data);
  // The complete file: header, a table of contents, then the elements in the order added.
  // Fails when there is nothing to write or the file would pass 4 GiB.
  FileResultOr<QByteArray> Finish() const;

 private:
  std::vector<std::pair<QByteArray, QByteArray>> elements_;
};

// The page (straight ARGB32) as a macOS icon file: every element of IcnsElementTypes, each the
// page fitted into its square by the icon downscale and stored as PNG. Fails when the page is
// smaller than 16 pixels on both sides.
FileResultOr<QByteArray> EncodeIcns(const QImage& page);
// The same for a document: the element types of its main page's larger side, each taking the
// hand-drawn size of its pixel side where there is one.
FileResultOr<QByteArray> EncodeIcns(const IconSizeSource& source);
