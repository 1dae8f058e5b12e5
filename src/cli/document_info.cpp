/*
 * Describes an open document for the info verb, either as one compact JSON line or as indented
 * text, both built from the same model queries. They cover the page size, the background, the
 * layers bottom first with the selected one marked, the listed sizes and, when the caller passes
 * them, the images an icon file offered. ListedSizes merges the ICO size list with the hand-drawn
 * sizes, so both forms list the same sizes in the same order.
 */
#include "document_info.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <functional>

#include "core/icon_document.h"

namespace {

QJsonObject LayerJson(const IconLayer& l) {
  QJsonObject o{
      {"bounds", QJsonArray{l.Bounds.X, l.Bounds.Y, l.Bounds.Width, l.Bounds.Height}},
      {"imageWidth", l.ImageWidth},
      {"imageHeight", l.ImageHeight},
      {"opacity", static_cast<double>(l.Opacity)},
      {"visible", l.Visible},
      {"clipAbove", l.ClipAbove},
  };
  // Only where it applies, so that the output of other documents stays as it was.
  if (l.RendersFromSource()) o["svgSource"] = true;
  return o;
}

QString Number(float v) { return QString::number(static_cast<double>(v), 'g', 9); }

// The sizes of the ICO list in use that the page can give, and every size drawn by hand, larger
// than an ICO entry or not (the other exports and the next save keep those too): largest first.
std::vector<int> ListedSizes(const IconDocument& doc) {
  // A drawn size already in the ICO list is not added twice: ICO list {16, 32, 48} with drawn
  // sizes 32 and 20 gives {48, 32, 20, 16}.
  std::vector<int> sizes = doc.ExportedIcoSizes();
  for (const auto& [side, size] : doc.Model.Drawn()) {
    if (std::find(sizes.begin(), sizes.end(), side) == sizes.end()) sizes.push_back(side);
  }
  std::sort(sizes.begin(), sizes.end(), std::greater<int>());
  return sizes;
}

}  // namespace

QString DescribeDocument(const IconDocument& doc, const std::vector<OfferedIcon>* icons,
                         bool json) {
  if (json) {
    QJsonObject o;
    o["page"] = QJsonObject{{"width", doc.Model.PageWidth()}, {"height", doc.Model.PageHeight()}};
    o["background"] = static_cast<qint64>(doc.Model.Background());
    o["selected"] = doc.Model.SelectedIndex();
    QJsonArray layers;
    for (const IconLayer& l : doc.Model.Layers()) layers.append(LayerJson(l));
    o["layers"] = layers;
    QJsonArray sizes;
    const bool fromSvg = doc.SizesFromSources();
    for (int size : ListedSizes(doc)) {
      // A size counts as drawn when the model holds a hand-drawn image for it; changedSince can
      // only be true for drawn sizes, and fromSvg is added only to derived sizes of a document
      // whose sizes come from sources, so the key is absent everywhere else.
      const bool drawn = doc.Model.DrawnAt(size) != nullptr;
      QJsonObject entry{{"size", size},
                        {"kind", drawn ? "drawn" : "derived"},
                        {"changedSince", drawn && doc.Model.ChangedSince(size)}};
      if (!drawn && fromSvg) entry["fromSvg"] = true;
      sizes.append(entry);
    }
    o["sizes"] = sizes;
    if (icons) {
      QJsonArray offered;
      for (const OfferedIcon& i : *icons) {
        offered.append(QJsonObject{{"width", i.width}, {"height", i.height},
                                   {"bitCount", i.bitCount}});
      }
      o["iconImages"] = offered;
    }
    // Compact JSON plus a trailing newline keeps the whole answer on one line.
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + "\n";
  }
  QString text;
  text += QStringLiteral("page: %1 x %2\n").arg(doc.Model.PageWidth()).arg(doc.Model.PageHeight());
  // The background as eight upper-case hex digits, zero-padded on the left: 0xFF00FF00 shows as
  // FF00FF00 and 0x80 as 00000080.
  text += QStringLiteral("background: %1\n")
              .arg(QStringLiteral("%1").arg(doc.Model.Background(), 8, 16, QChar('0')).toUpper());
  text += QStringLiteral("layers: %1 (bottom first)\n").arg(doc.LayerCount());
  for (int i = 0; i < doc.LayerCount(); ++i) {
    const IconLayer& l = doc.Model.Layers()[i];
    // Each layer line begins with "*" for the selected layer or a space otherwise, then its index,
    // so a selected layer 2 reads "  *2: bounds (…"; the clip and SVG notes are empty strings when
    // they do not apply.
    text += QStringLiteral(
                "  %1%2: bounds (%3, %4, %5, %6), image %7 x %8, opacity %9, %10%11%12\n")
                .arg(i == doc.Model.SelectedIndex() ? "*" : " ")
                .arg(i)
                .arg(Number(l.Bounds.X), Number(l.Bounds.Y), Number(l.Bounds.Width),
                     Number(l.Bounds.Height))
                .arg(l.ImageWidth)
                .arg(l.ImageHeight)
                .arg(Number(l.Opacity))
                .arg(l.Visible ? "visible" : "hidden")
                .arg(l.ClipAbove ? ", clip-above" : "")
                .arg(l.RendersFromSource() ? ", SVG source" : "");
  }
  text += QStringLiteral("selected: %1\n").arg(doc.Model.SelectedIndex());
  const std::vector<int> sizes = ListedSizes(doc);
  text += QStringLiteral("sizes: %1 (largest first)\n").arg(sizes.size());
  const bool fromSvg = doc.SizesFromSources();
  // Drawn sizes read "drawn", derived ones "derived from SVG" when the sizes come from sources and
  // "derived" otherwise; ", changed since" can follow only a drawn size.
  for (int size : sizes) {
    const bool drawn = doc.Model.DrawnAt(size) != nullptr;
    text += QStringLiteral("  %1: %2%3\n")
                .arg(size)
                .arg(drawn ? "drawn" : fromSvg ? "derived from SVG" : "derived")
                .arg(drawn && doc.Model.ChangedSince(size) ? ", changed since" : "");
  }
  // The offered images are listed only when the caller passed them, numbered from 0 in the order
  // given.
  if (icons) {
    text += QStringLiteral("icon images offered: %1\n").arg(icons->size());
    for (size_t i = 0; i < icons->size(); ++i) {
      const OfferedIcon& icon = (*icons)[i];
      text += QStringLiteral("  %1: %2 x %3, %4 bits\n")
                  .arg(i).arg(icon.width).arg(icon.height).arg(icon.bitCount);
    }
  }
  return text;
}
