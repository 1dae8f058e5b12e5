#pragma once

#include <QByteArray>
#include <QtEndian>

#include <optional>
#include <vector>

// A strict reader of macOS icon files for the tests: the header's length must be the file's, and
// every element must fit exactly. Returns the elements in file order, or nothing.
namespace testing_files {

struct IcnsElement {
  QByteArray Code;
  QByteArray Data;
};

inline std::optional<std::vector<IcnsElement>> ReadIcns(const QByteArray& file) {
  if (file.size() < 8 || file.left(4) != "icns") return std::nullopt;
  if (qFromBigEndian<quint32>(file.constData() + 4) != quint32(file.size())) return std::nullopt;
  std::vector<IcnsElement> elements;
  qsizetype at = 8;
  while (at < file.size()) {
    if (file.size() - at < 8) return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(file.constData() + at + 4);
    if (length < 8 || length > quint64(file.size() - at)) return std::nullopt;
    elements.push_back({file.mid(at, 4), file.mid(at + 8, length - 8)});
    at += length;
  }
  return elements;
}

}  // namespace testing_files
