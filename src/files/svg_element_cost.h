#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <utility>
#include <vector>

// What one SVG element costs librsvg to draw, read from its start tag alone. librsvg cannot be
// interrupted once it draws, so these figures, added up by the pre-scan, are what bounds its time.

namespace svg_scan {

// What drawing an element and its subtree costs before the elements it draws again by reference
// (use, markers) are added.
struct Cost {
  double Drawn = 0;      // elements drawn
  double Layered = 0;    // drawn through an offscreen layer: opacity, mask, clip path or filter
  double Filtered = 0;   // filter applications
  double PathBytes = 0;  // path data (d, points)
  double TextBytes = 0;  // character data other than white space
  double Steps = 0;      // what a filter step weighs (filter steps only)
  std::vector<std::pair<QByteArray, double>> Refs;  // ids drawn again, and how many times

  void Add(const Cost& other) {
    Drawn += other.Drawn;
    Layered += other.Layered;
    Filtered += other.Filtered;
    PathBytes += other.PathBytes;
    TextBytes += other.TextBytes;
    Refs.insert(Refs.end(), other.Refs.begin(), other.Refs.end());
  }
};

// The costly properties a style attribute or style sheet sets.
struct StyleUse {
  double Layers = 0;  // opacity, clip path and filter 1 each, a mask several
  bool Filter = false;
  bool Markers = false;
};

StyleUse StyleProperties(QByteArrayView css);

// The cost of the start tag `tag` (its text after the element's name) of element `local`; sets
// `id` to its id, and `refusal` when it embeds a picture that is refused.
Cost ElementCost(QByteArrayView local, QByteArrayView tag, QByteArray& id, QString& refusal);

// Elements whose character data is never drawn.
bool HidesText(QByteArrayView local);

}  // namespace svg_scan
