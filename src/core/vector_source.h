#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// A drawing a layer was made from, which can be drawn again at any size. The engine keeps it
// beside the layer's pixels so that icon sizes are drawn from it rather than shrunk from the page;
// the files library supplies the implementation (the SVG reader).
class VectorSource {
 public:
  virtual ~VectorSource() = default;
  // The drawing fitted into `size` (keeping its proportions, centred), premultiplied ARGB32; null
  // when it cannot be drawn at that size. Safe to call from several threads.
  virtual QImage Render(QSize size) const = 0;
  // The bytes the drawing was read from, as a document file keeps them.
  virtual const QByteArray& Bytes() const = 0;
};
