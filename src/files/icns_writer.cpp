/*
 * Produces a macOS icon file: EncodeIcns picks the element types that fit the page, encodes one
 * PNG per distinct pixel side and passes each to an IcnsWriter, whose Finish alone lays out the
 * header, a table of contents and the elements in the order added.
 */
#include "files/icns_writer.h"

#include <QtEndian>

#include <algorithm>
#include <map>

#include "files/icon_sizes_io.h"
#include "files/png_codec.h"

namespace {

// IcnsElementTypes keeps this order, so it is also the order of the elements in the file.
constexpr IcnsElementType kTypes[] = {
    {"icp4", 16}, {"icp5", 32},  {"icp6", 64},  {"ic07", 128}, {"ic08", 256},
    {"ic09", 512}, {"ic11", 32}, {"ic12", 64}, {"ic13", 256}, {"ic14", 512}, {"ic10", 1024},
};
// Each element, the table of contents too, begins with a four-byte code and a big-endian length
// that counts these eight bytes.
constexpr qint64 kElementHeader = 8;

void PutBig32(QByteArray& out, quint32 v) {
  char b[4];
  qToBigEndian(v, b);
  out.append(b, 4);
}

}  // namespace

std::vector<IcnsElementType> IcnsElementTypes(int largestSide) {
  std::vector<IcnsElementType> types;
  for (const IcnsElementType& t : kTypes) {
    if (t.Pixels <= largestSide) types.push_back(t);
  }
  return types;
}

void IcnsWriter::AddElement(const QByteArray& code, const QByteArray& data) {
  elements_.emplace_back(code, data);
}

FileResultOr<QByteArray> IcnsWriter::Finish() const {
  if (elements_.empty()) {
    return FileResult::Failure(QString(), QStringLiteral("A macOS icon needs at least one image."));
  }
  // The table of contents lists every element's code and length, so readers can index it.
  const qint64 tocLength = kElementHeader + kElementHeader * qint64(elements_.size());
  // Example: elements of 100 and 300 bytes give a table of 8 + 16 = 24 bytes and a total of 8 + 24
  // + 108 + 308 = 448.
  qint64 total = kElementHeader + tocLength;
  for (const auto& [code, data] : elements_) total += kElementHeader + data.size();
  // The length fields hold 32 bits, so a larger total could not be written.
  if (total > qint64(0xFFFFFFFFu)) {
    return FileResult::Failure(QString(), QStringLiteral("The macOS icon would be too large."));
  }
  QByteArray out;
  out.reserve(qsizetype(total));
  out.append("icns", 4);
  PutBig32(out, quint32(total));
  out.append("TOC ", 4);
  PutBig32(out, quint32(tocLength));
  for (const auto& [code, data] : elements_) {
    out.append(code.left(4));
    PutBig32(out, quint32(kElementHeader + data.size()));
  }
  for (const auto& [code, data] : elements_) {
    out.append(code.left(4));
    PutBig32(out, quint32(kElementHeader + data.size()));
    out.append(data);
  }
  return out;
}

FileResultOr<QByteArray> EncodeIcns(const QImage& page) {
  return EncodeIcns(IconSizeSource::FromPage(page));
}

FileResultOr<QByteArray> EncodeIcns(const IconSizeSource& source) {
  const std::vector<IcnsElementType> types = IcnsElementTypes(source.LargestSide());
  if (types.empty()) {
    return FileResult::Failure(
        QString(), QStringLiteral("The page is smaller than 16 pixels; an icon needs 16 x 16."));
  }
  // A 1x and a 2x type of the same pixel size share one encoding.
  std::map<int, QByteArray> pngs;
  const IconSizeImages images(source);
  IcnsWriter writer;
  for (const IcnsElementType& t : types) {
    // An empty entry means this pixel side has not been encoded yet; a later type of the same side
    // reuses these bytes.
    QByteArray& png = pngs[t.Pixels];
    if (png.isEmpty()) png = EncodePng(images.Image(t.Pixels), kStorePngQuality);
    if (png.isEmpty()) {
      return FileResult::Failure(QString(), QStringLiteral("An icon image could not be encoded."));
    }
    writer.AddElement(QByteArray(t.Code, 4), png);
  }
  return writer.Finish();
}
