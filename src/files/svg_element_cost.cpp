#include "files/svg_element_cost.h"

#include <QSize>
#include <algorithm>
#include <cmath>
#include <climits>
#include <optional>

#include "files/svg_limits.h"
#include "files/svg_xml_text.h"

namespace svg_scan {

namespace {

// A mask draws its content into a layer of its own and converts it to coverage: measured at
// about four times what an opacity layer costs.
constexpr double kMaskLayers = 4;

// The pixel size an embedded picture (the decoded bytes of a data: URL) declares, for PNG, GIF
// and JPEG; nothing for any other content.
std::optional<QSize> EmbeddedPictureSize(const QByteArray& bytes) {
  const auto u8 = [&](qsizetype i) { return i < bytes.size() ? int(uchar(bytes[i])) : 0; };
  if (bytes.startsWith("\x89PNG\r\n\x1a\n") && bytes.size() >= 24) {
    const auto be32 = [&](qsizetype i) {
      return (qint64(u8(i)) << 24) | (u8(i + 1) << 16) | (u8(i + 2) << 8) | u8(i + 3);
    };
    return QSize(int(std::min<qint64>(be32(16), INT_MAX)),
                 int(std::min<qint64>(be32(20), INT_MAX)));
  }
  if (bytes.startsWith("GIF8") && bytes.size() >= 10) {
    return QSize(u8(6) | (u8(7) << 8), u8(8) | (u8(9) << 8));
  }
  if (bytes.startsWith("\xFF\xD8")) {
    // The largest frame any start-of-frame marker declares.
    QSize largest(0, 0);
    for (qsizetype i = 2; i + 8 < bytes.size(); ++i) {
      const int marker = u8(i + 1);
      if (u8(i) == 0xFF && marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
          marker != 0xCC) {
        largest =
            largest.expandedTo(QSize((u8(i + 7) << 8) | u8(i + 8), (u8(i + 5) << 8) | u8(i + 6)));
      }
    }
    if (largest.isEmpty()) return std::nullopt;
    return largest;
  }
  return std::nullopt;
}

// Why an embedded picture (an href of `value`) is refused, or empty. librsvg decodes it whole, so
// its declared size is what bounds the memory; other kinds (an SVG inside the SVG would escape
// the counts here) are refused.
QString EmbeddedRefusal(View value) {
  if (!value.trimmed().startsWith("data:")) return QString();
  const QString notAPicture =
      QStringLiteral("The SVG embeds something other than a PNG, GIF or JPEG picture.");
  const qsizetype comma = value.indexOf(',');
  if (comma < 0 || !value.sliced(0, comma).contains("base64")) return notAPicture;
  const QByteArray bytes = QByteArray::fromBase64(value.sliced(comma + 1).toByteArray());
  const std::optional<QSize> size = EmbeddedPictureSize(bytes);
  if (!size) return notAPicture;
  if (qint64(size->width()) * size->height() > svg_limits::kMaxEmbeddedPixels) {
    return QStringLiteral("The SVG embeds a picture larger than %1 pixels.")
        .arg(svg_limits::kMaxEmbeddedPixels);
  }
  return QString();
}

// What a filter step weighs against kMaxFilterSteps: the steps measured to take several times
// as long as a blur count more, noise by its octaves.
double StepWeight(View local, View tag) {
  if (local == "feTurbulence") {
    double octaves = 1;
    ForEachAttribute(tag, [&](View name, View value) {
      if (name == "numOctaves") {
        // Not a number: librsvg takes its default of one octave.
        bool ok = false;
        const double given = value.trimmed().toByteArray().toDouble(&ok);
        octaves = ok && !std::isnan(given) ? std::clamp(given, 1.0, 1.0e6) : 1.0;
      }
    });
    return 1 + octaves;
  }
  // Children of steps (merge inputs, transfer functions, lights) are no steps of their own.
  if (local == "feMergeNode" || local.startsWith("feFunc") || local.endsWith("Light")) return 0;
  if (local == "feDiffuseLighting" || local == "feSpecularLighting" ||
      local == "feDisplacementMap" || local == "feConvolveMatrix") {
    return 4;
  }
  return 1;
}

}  // namespace

StyleUse StyleProperties(View css) {
  bool opacity = false;
  bool clip = false;
  bool mask = false;
  StyleUse use;
  const auto inName = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
  };
  // Every property name stands before a colon (so do pseudo-classes, which name no property).
  for (qsizetype colon = css.indexOf(':'); colon >= 0; colon = css.indexOf(':', colon + 1)) {
    qsizetype end = colon;
    while (end > 0 && QChar::isSpace(uchar(css[end - 1]))) --end;
    qsizetype start = end;
    while (start > 0 && inName(css[start - 1])) --start;
    const View property = css.sliced(start, end - start);
    opacity = opacity || property == "opacity";
    clip = clip || property == "clip-path";
    mask = mask || property == "mask";
    use.Filter = use.Filter || property == "filter";
    use.Markers = use.Markers || property.startsWith("marker");
  }
  use.Layers = double(opacity) + double(clip) + double(use.Filter) + (mask ? kMaskLayers : 0.0);
  return use;
}

Cost ElementCost(View local, View tag, QByteArray& id, QString& refusal) {
  Cost cost;
  cost.Drawn = 1;
  double layers = 0;
  double vertices = 1;
  std::vector<QByteArray> markers;
  ForEachAttribute(tag, [&](View name, View value) {
    const View attribute = LocalName(name);
    if (attribute == "id") {
      id = value.toByteArray();
    } else if (attribute == "href") {
      if (local == "use" && value.startsWith('#')) {
        for (QByteArray& target : ReferencedIds(value)) cost.Refs.push_back({target, 1});
      }
      if (refusal.isEmpty()) refusal = EmbeddedRefusal(value);
    } else if (attribute == "filter") {
      layers += 1;
      cost.Filtered += 1;
    } else if (attribute == "opacity" || attribute == "clip-path") {
      layers += 1;
    } else if (attribute == "mask") {
      layers += kMaskLayers;
    } else if (attribute == "style") {
      const StyleUse style = StyleProperties(value);
      layers += style.Layers;
      if (style.Filter) cost.Filtered += 1;
      if (style.Markers) {
        for (QByteArray& target : ReferencedIds(value)) markers.push_back(target);
      }
    } else if (attribute.startsWith("marker")) {
      for (QByteArray& target : ReferencedIds(value)) markers.push_back(target);
    } else if (attribute == "d" || attribute == "points") {
      // A vertex takes at least two characters, so this bounds how often a marker is drawn.
      vertices += double(value.size());
      cost.PathBytes += double(value.size());
    }
  });
  cost.Layered = layers;
  if (local.size() > 2 && local.startsWith("fe") && local[2] >= 'A' && local[2] <= 'Z') {
    cost.Steps = StepWeight(local, tag);
  }
  for (QByteArray& marker : markers) cost.Refs.push_back({std::move(marker), vertices});
  return cost;
}

bool HidesText(View local) {
  return local == "metadata" || local == "title" || local == "desc" || local == "style" ||
         local == "script";
}

}  // namespace svg_scan
