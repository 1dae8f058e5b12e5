#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include "files/svg_element_cost.h"

// The pre-scan of an SVG's XML: counts elements, nesting and the costly features without building
// anything, then judges the counts against svg_limits before librsvg ever sees the bytes.

namespace svg_scan {

// What the pre-scan of an SVG's XML found.
struct MarkupCounts {
  QByteArray Root;  // the first element's local name
  int Elements = 0;
  int MaxDepth = 0;
  double LongestFilter = 0;  // the most a filter's steps weigh
  bool Morphology = false;
  double LongestText = 0;     // the longest run of character data drawn
  double LongestPath = 0;     // the most path data one element has
  double SheetLayers = 0;     // the layers a style sheet may give any element
  bool SheetFilters = false;  // a style sheet may filter any element
  bool SheetMarkers = false;
  qint64 LongestEntity = 0;  // the longest value an internal entity declares
  qint64 References = 0;     // '&' in the document body
  QString Refusal;           // set when the document declares something never read
  bool CutShort = false;     // the bytes end inside markup
  Cost Total;
  QHash<QByteArray, Cost> ById;
};

// Counts the markup of `xml`. With `rootOnly` it stops at the first element (recognition).
MarkupCounts ScanMarkup(QByteArrayView xml, bool rootOnly);

// Why the counted XML is refused, or empty.
QString CountsRefusal(const MarkupCounts& counts);

}  // namespace svg_scan
