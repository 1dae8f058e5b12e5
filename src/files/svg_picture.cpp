#include "files/svg_picture.h"

// GLib names struct members "signals", which Qt defines as a macro; nothing here uses Qt's.
#undef signals
#include <cairo.h>
#include <librsvg/rsvg.h>
#include <zlib.h>

#include <QByteArrayView>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "files/cls_store.h"
#include "files/safe_write.h"

namespace {

using View = QByteArrayView;

bool IsGzip(View bytes) {
  return bytes.size() >= 2 && uchar(bytes[0]) == 0x1f && uchar(bytes[1]) == 0x8b;
}

// Inflates gzip bytes into at most `limit` bytes. With `partial`, a stream that is cut short or
// longer than the limit yields what was inflated so far (recognition reads only a file's start);
// otherwise either is a failure.
FileResultOr<QByteArray> Inflate(View gz, qint64 limit, bool partial) {
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
    return FileResult::Failure(QString(), QStringLiteral("Out of memory."));
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  stream.avail_in = uInt(gz.size());
  QByteArray out;
  int status = Z_OK;
  bool overflow = false;
  while (status == Z_OK) {
    if (out.size() > limit) {
      overflow = true;
      break;
    }
    // Room for one byte past the limit shows that the limit was passed.
    const qsizetype used = out.size();
    const qsizetype room = qsizetype(std::min<qint64>(qint64(1) << 20, limit + 1 - used));
    out.resize(used + room);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    stream.avail_out = uInt(room);
    status = inflate(&stream, Z_NO_FLUSH);
    out.resize(used + room - qsizetype(stream.avail_out));
    if (status == Z_BUF_ERROR && stream.avail_out != 0) break;  // input ran out
    if (status == Z_BUF_ERROR) status = Z_OK;
  }
  inflateEnd(&stream);
  if (out.size() > limit) overflow = true;
  if (partial) {
    out.truncate(qsizetype(std::min<qint64>(out.size(), limit)));
    return out;
  }
  if (overflow) {
    return FileResult::Failure(QString(),
                               QStringLiteral("The compressed SVG inflates to more than %1 MiB.")
                                   .arg(svg_limits::kMaxInflatedBytes >> 20));
  }
  if (status != Z_STREAM_END) {
    return FileResult::Failure(QString(), QStringLiteral("The compressed SVG is damaged."));
  }
  return out;
}

bool IsNameChar(char c) {
  const uchar u = uchar(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':' || u >= 0x80;
}

View NameAt(View s, qsizetype from) {
  qsizetype end = from;
  while (end < s.size() && IsNameChar(s[end])) ++end;
  return s.sliced(from, end - from);
}

View LocalName(View name) {
  const qsizetype colon = name.lastIndexOf(':');
  return colon < 0 ? name : name.sliced(colon + 1);
}

// The index of the '>' that closes the markup opened at `from`, quoted text skipped; -1 when the
// markup is cut short.
qsizetype MarkupEnd(View s, qsizetype from) {
  char quote = 0;
  for (qsizetype i = from + 1; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return -1;
}

bool ContainsWord(View s, View word) {
  // Keywords of a declaration, outside its quoted values.
  char quote = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (s.sliced(i).startsWith(word) && (i == 0 || !IsNameChar(s[i - 1]))) {
      return true;
    }
  }
  return false;
}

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

// Reads a DOCTYPE declaration starting at `from`; returns the index after it, or -1.
qsizetype ScanDoctype(View s, qsizetype from, MarkupCounts& counts) {
  char quote = 0;
  for (qsizetype i = from + 2; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    } else if (c == '[') {
      // The internal subset: declarations, comments, processing instructions until ']'.
      qsizetype j = i + 1;
      while (j < s.size() && s[j] != ']') {
        if (s[j] == '%') {
          counts.Refusal = QStringLiteral("The SVG uses parameter entities, which are not read.");
          return s.size();
        }
        if (s[j] != '<') {
          ++j;
          continue;
        }
        const View rest = s.sliced(j);
        qsizetype end = -1;
        if (rest.startsWith("<!--")) {
          end = s.indexOf("-->", j + 4);
          if (end >= 0) end += 2;
        } else if (rest.startsWith("<?")) {
          end = s.indexOf("?>", j + 2);
          if (end >= 0) end += 1;
        } else {
          end = MarkupEnd(s, j);
          if (end >= 0 && rest.startsWith("<!ENTITY")) {
            const View declaration = s.sliced(j + 8, end - j - 8);
            if (ContainsWord(declaration, "SYSTEM") || ContainsWord(declaration, "PUBLIC")) {
              counts.Refusal = QStringLiteral(
                  "The SVG declares entities from other files or the network, which are not "
                  "read.");
              return s.size();
            }
            if (declaration.contains('&') || declaration.contains('<') ||
                declaration.contains('%')) {
              counts.Refusal =
                  QStringLiteral("The SVG declares entities made of other entities or markup.");
              return s.size();
            }
            counts.LongestEntity = std::max<qint64>(counts.LongestEntity, declaration.size());
          }
        }
        if (end < 0) return -1;
        j = end + 1;
      }
      if (j >= s.size()) return -1;
      i = j;
    }
  }
  return -1;
}

// Calls f(name, value) for each quoted attribute in the text of a start tag after its name.
template <typename F>
void ForEachAttribute(View tag, F&& f) {
  qsizetype i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && !IsNameChar(tag[i])) ++i;
    const qsizetype nameStart = i;
    while (i < tag.size() && IsNameChar(tag[i])) ++i;
    const View name = tag.sliced(nameStart, i - nameStart);
    while (i < tag.size() && QChar::isSpace(uchar(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && QChar::isSpace(uchar(tag[i]))) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    const char quote = tag[i++];
    const qsizetype valueStart = i;
    while (i < tag.size() && tag[i] != quote) ++i;
    f(name, tag.sliced(valueStart, i - valueStart));
    ++i;
  }
}

// The ids named by "#id" or "url(#id)" references in `value`.
std::vector<QByteArray> ReferencedIds(View value) {
  std::vector<QByteArray> ids;
  for (qsizetype hash = value.indexOf('#'); hash >= 0; hash = value.indexOf('#', hash + 1)) {
    const View id = NameAt(value, hash + 1);
    if (!id.isEmpty()) ids.push_back(id.toByteArray());
  }
  return ids;
}

// A mask draws its content into a layer of its own and converts it to coverage: measured at
// about four times what an opacity layer costs.
constexpr double kMaskLayers = 4;

// The costly properties a style attribute or style sheet sets.
struct StyleUse {
  double Layers = 0;  // opacity and clip path 1 each, a mask kMaskLayers
  bool Filter = false;
  bool Markers = false;
};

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
        octaves = std::clamp(QByteArray(value.trimmed().toByteArray()).toDouble(), 1.0, 1.0e6);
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

// The cost of the start tag `tag` (its text after the element's name) of element `local`; sets
// `id` to its id, and `refusal` when it embeds a picture that is refused.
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

// Elements whose character data is never drawn.
bool HidesText(View local) {
  return local == "metadata" || local == "title" || local == "desc" || local == "style" ||
         local == "script";
}

// Counts elements, nesting and the costly features of an SVG's XML without building anything.
// With `rootOnly` it stops at the first element (recognition).
MarkupCounts ScanMarkup(View s, bool rootOnly) {
  MarkupCounts counts;
  std::vector<std::pair<Cost, QByteArray>> open;  // the elements not yet closed, with their ids
  const auto close = [&](Cost cost, const QByteArray& id) {
    if (!id.isEmpty()) counts.ById.insert(id, cost);
    (open.empty() ? counts.Total : open.back().first).Add(cost);
  };
  double filterSteps = -1;  // what the steps of the filter being read weigh; -1 outside one
  // Character data other than white space belongs to the innermost open element.
  int hidden = 0;  // open elements whose text is never drawn (metadata, title, style, ...)
  const auto text = [&](View data) {
    if (rootOnly || open.empty() || hidden > 0) return;
    double bytes = 0;
    for (char c : data) bytes += !QChar::isSpace(uchar(c));
    open.back().first.TextBytes += bytes;
    counts.LongestText = std::max(counts.LongestText, bytes);
  };
  qsizetype i = 0;
  if (s.startsWith("\xEF\xBB\xBF")) i = 3;
  while (i < s.size()) {
    const qsizetype lt = s.indexOf('<', i);
    if (lt < 0) {
      if (!rootOnly) counts.References += s.sliced(i).count('&');
      text(s.sliced(i));
      break;
    }
    if (!rootOnly) counts.References += s.sliced(i, lt - i).count('&');
    text(s.sliced(i, lt - i));
    // Before the root only markup and white space may stand.
    if (counts.Root.isEmpty()) {
      for (qsizetype k = i; k < lt; ++k) {
        if (!QChar::isSpace(uchar(s[k]))) return counts;
      }
    }
    const View rest = s.sliced(lt);
    qsizetype next = -1;
    if (rest.startsWith("<!--")) {
      next = s.indexOf("-->", lt + 4);
      if (next >= 0) next += 3;
    } else if (rest.startsWith("<![CDATA[")) {
      next = s.indexOf("]]>", lt + 9);
      if (next >= 0) {
        text(s.sliced(lt + 9, next - lt - 9));
        next += 3;
      }
    } else if (rest.startsWith("<?")) {
      next = s.indexOf("?>", lt + 2);
      if (next >= 0) next += 2;
    } else if (rest.startsWith("<!DOCTYPE")) {
      next = ScanDoctype(s, lt, counts);
      if (!counts.Refusal.isEmpty()) return counts;
    } else if (rest.startsWith("</")) {
      next = MarkupEnd(s, lt);
      if (next >= 0) ++next;
      const View closed = LocalName(NameAt(s, lt + 2));
      if (HidesText(closed)) hidden = std::max(0, hidden - 1);
      if (closed == "filter" && filterSteps >= 0) {
        counts.LongestFilter = std::max(counts.LongestFilter, filterSteps);
        filterSteps = -1;
      }
      if (!open.empty()) {
        auto [cost, id] = std::move(open.back());
        open.pop_back();
        close(std::move(cost), id);
      }
    } else {
      const View name = NameAt(s, lt + 1);
      const qsizetype end = MarkupEnd(s, lt);
      if (end < 0) {
        counts.CutShort = true;
        return counts;
      }
      if (!rootOnly) counts.References += s.sliced(lt, end - lt).count('&');
      next = end + 1;
      // Not an element (an unknown declaration, a stray '<'): librsvg judges it.
      if (name.isEmpty()) {
        i = next;
        continue;
      }
      const View local = LocalName(name);
      if (counts.Root.isEmpty()) {
        counts.Root = local.toByteArray();
        if (rootOnly) return counts;
      }
      ++counts.Elements;
      const bool selfClosing = s[end - 1] == '/';
      counts.Morphology = counts.Morphology || local == "feMorphology";
      if (local == "filter" && !selfClosing) filterSteps = 0;
      if (HidesText(local) && !selfClosing) ++hidden;
      if (local == "style" && !selfClosing) {
        qsizetype sheetEnd = s.indexOf("</", end);
        if (sheetEnd < 0) sheetEnd = s.size();
        const View sheet = s.sliced(end + 1, sheetEnd - end - 1);
        const StyleUse style = StyleProperties(sheet);
        counts.SheetLayers = std::max(counts.SheetLayers, style.Layers);
        counts.SheetFilters = counts.SheetFilters || style.Filter;
        counts.SheetMarkers = counts.SheetMarkers || style.Markers;
      }
      QByteArray id;
      const View tag = s.sliced(lt + 1 + name.size(), end - lt - 1 - name.size());
      Cost cost = ElementCost(local, tag, id, counts.Refusal);
      if (!counts.Refusal.isEmpty()) return counts;
      if (filterSteps >= 0) filterSteps += cost.Steps;
      counts.LongestPath = std::max(counts.LongestPath, cost.PathBytes);
      if (selfClosing) {
        close(std::move(cost), id);
      } else {
        open.push_back({std::move(cost), std::move(id)});
        counts.MaxDepth = std::max(counts.MaxDepth, int(open.size()));
      }
    }
    if (next < 0) {
      counts.CutShort = true;
      return counts;
    }
    i = next;
  }
  // Elements left open (the XML is broken; librsvg says so) still count.
  while (!open.empty()) {
    auto [cost, id] = std::move(open.back());
    open.pop_back();
    close(std::move(cost), id);
  }
  return counts;
}

// What a cost comes to once every reference is drawn as often as it is used.
struct Expanded {
  double Drawn = 0;
  double Layered = 0;
  double Filtered = 0;
  double PathBytes = 0;
  double TextBytes = 0;
};

// Expands `cost`; false when references form a loop or a chain longer than kMaxReferenceDepth.
bool Expand(const Cost& cost, const MarkupCounts& counts, QHash<QByteArray, Expanded>& done,
            QSet<QByteArray>& active, int depth, Expanded& out) {
  out = {cost.Drawn, cost.Layered, cost.Filtered, cost.PathBytes, cost.TextBytes};
  if (depth > svg_limits::kMaxReferenceDepth) return false;
  for (const auto& [id, times] : cost.Refs) {
    const auto target = counts.ById.constFind(id);
    if (target == counts.ById.constEnd()) continue;  // nothing to draw
    if (active.contains(id)) return false;
    auto known = done.constFind(id);
    if (known == done.constEnd()) {
      Expanded inner;
      active.insert(id);
      const bool ok = Expand(*target, counts, done, active, depth + 1, inner);
      active.remove(id);
      if (!ok) return false;
      known = done.insert(id, inner);
    }
    out.Drawn += times * known->Drawn;
    out.Layered += times * known->Layered;
    out.Filtered += times * known->Filtered;
    out.PathBytes += times * known->PathBytes;
    out.TextBytes += times * known->TextBytes;
  }
  return true;
}

// Why the counted XML is refused, or empty. The drawing bounds were measured with librsvg at
// 512 x 512 on drawings made to be slow (every element covering the page, every edge crossing
// the others): each bound alone at its limit took 0.7 to 4.4 s there; time grows with the pixels
// drawn.
QString CountsRefusal(const MarkupCounts& counts) {
  using namespace svg_limits;
  if (!counts.Refusal.isEmpty()) return counts.Refusal;
  const auto tooComplex = [](const QString& what) {
    return kSvgTooComplexMessage.chopped(1) + QStringLiteral(": ") + what + QLatin1Char('.');
  };
  if (counts.Elements > kMaxElements) {
    return tooComplex(QStringLiteral("more than %1 elements").arg(kMaxElements));
  }
  if (counts.MaxDepth > kMaxDepth) {
    return tooComplex(QStringLiteral("elements nested more than %1 deep").arg(kMaxDepth));
  }
  if (counts.LongestEntity > 0 && counts.References > kMaxInflatedBytes / counts.LongestEntity) {
    return tooComplex(QStringLiteral("its entities expand too far"));
  }
  // The time of a morphology step grows with the square of its radius, which has no bound.
  if (counts.Morphology) return tooComplex(QStringLiteral("it uses feMorphology"));
  if (counts.SheetMarkers) return tooComplex(QStringLiteral("a style sheet sets markers"));
  QHash<QByteArray, Expanded> done;
  QSet<QByteArray> active;
  Expanded total;
  if (!Expand(counts.Total, counts, done, active, 0, total)) {
    return tooComplex(
        QStringLiteral("references loop or chain more than %1 deep").arg(kMaxReferenceDepth));
  }
  if (total.Drawn > kMaxDrawnElements) {
    return tooComplex(
        QStringLiteral("more than %1 elements drawn, reused ones included").arg(kMaxDrawnElements));
  }
  // A style sheet may apply what it mentions to every element.
  const double layered = std::max(total.Layered, counts.SheetLayers * total.Drawn);
  const double filtered = counts.SheetFilters ? total.Drawn : total.Filtered;
  if (layered > kMaxLayeredElements) {
    return tooComplex(
        QStringLiteral("more than %1 elements drawn with opacity, a mask, a clip path or a filter")
            .arg(kMaxLayeredElements));
  }
  if (filtered * std::max(1.0, counts.LongestFilter) > kMaxFilterSteps) {
    return tooComplex(QStringLiteral("more than %1 filter steps drawn").arg(kMaxFilterSteps));
  }
  // The edges of one path may all cross each other, and filling it costs as much as they do.
  if (counts.LongestPath > kMaxPathRun) {
    return tooComplex(QStringLiteral("a path longer than %1 KiB").arg(kMaxPathRun >> 10));
  }
  if (total.PathBytes > kMaxPathBytes) {
    return tooComplex(
        QStringLiteral("more than %1 KiB of path data drawn").arg(kMaxPathBytes >> 10));
  }
  // Laying out one run of text takes time growing faster than its length.
  if (counts.LongestText > kMaxTextRun) {
    return tooComplex(QStringLiteral("a text longer than %1 characters").arg(kMaxTextRun));
  }
  if (total.TextBytes > kMaxTextBytes) {
    return tooComplex(QStringLiteral("more than %1 KiB of text drawn").arg(kMaxTextBytes >> 10));
  }
  return QString();
}

QString RsvgReason(GError* error) {
  QString reason = error ? QString::fromUtf8(error->message).trimmed() : QString();
  if (error) g_error_free(error);
  return reason.isEmpty() ? ClsStore::kInvalidFile
                          : ClsStore::kInvalidFile + QStringLiteral(": ") + reason;
}

bool SideUsable(double side) {
  return std::isfinite(side) && side > 0 && side <= svg_limits::kMaxIntrinsicSide;
}

// Up to whole pixels, as librsvg advises, so that a fractional edge is not cut off; a side a hair
// above a whole number (arithmetic noise) stays that number.
int RoundedSide(double side) { return std::max(1, int(std::ceil(side - 1e-6))); }

}  // namespace

bool LooksLikeSvg(const QByteArray& head) {
  View xml = head;
  QByteArray inflated;
  if (IsGzip(head)) {
    FileResultOr<QByteArray> start = Inflate(head, svg_limits::kSniffBytes, true);
    if (!start) return false;
    inflated = std::move(*start);
    xml = inflated;
  }
  return ScanMarkup(xml, true).Root == "svg";
}

FileResultOr<SvgPicture> SvgPicture::Read(const QByteArray& bytes) {
  if (bytes.size() > svg_limits::kMaxFileBytes) {
    return FileResult::Failure(QString(), kSvgTooLargeFileMessage);
  }
  QByteArray xml = bytes;
  if (IsGzip(bytes)) {
    FileResultOr<QByteArray> inflated = Inflate(bytes, svg_limits::kMaxInflatedBytes, false);
    if (!inflated) return inflated.Status();
    xml = std::move(*inflated);
  }
  const MarkupCounts counts = ScanMarkup(xml, false);
  if (const QString refusal = CountsRefusal(counts); !refusal.isEmpty()) {
    return FileResult::Failure(QString(), refusal);
  }
  if (counts.Root != "svg") return FileResult::Failure(QString(), ClsStore::kInvalidFile);

  // No base file: librsvg then resolves no reference to another file or the network.
  GInputStream* stream = g_memory_input_stream_new_from_data(xml.constData(), xml.size(), nullptr);
  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_stream_sync(stream, nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
  g_object_unref(stream);
  if (!handle) return FileResult::Failure(QString(), RsvgReason(error));
  if (error) g_error_free(error);

  SvgPicture picture;
  picture.handle_ = std::shared_ptr<void>(handle, g_object_unref);
  rsvg_handle_set_dpi(handle, 96.0);
  double width = 0;
  double height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
    // Width or height missing or relative: the viewBox gives the size.
    gboolean hasWidth = false;
    gboolean hasHeight = false;
    gboolean hasViewBox = false;
    RsvgLength lengthW{};
    RsvgLength lengthH{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lengthW, &hasHeight, &lengthH,
                                         &hasViewBox, &viewBox);
    if (!hasViewBox) {
      return FileResult::Failure(
          QString(),
          QStringLiteral(
              "The SVG has no size: it gives neither a width and height nor a viewBox."));
    }
    width = viewBox.width;
    height = viewBox.height;
  }
  if (!SideUsable(width) || !SideUsable(height)) {
    return FileResult::Failure(QString(),
                               QStringLiteral("The SVG's size (%1 x %2) is out of range.")
                                   .arg(width, 0, 'g', 6)
                                   .arg(height, 0, 'g', 6));
  }
  picture.intrinsic_ = QSizeF(width, height);
  return picture;
}

FileResultOr<QImage> SvgPicture::Render(QSize size) const {
  const int maxSide = svg_limits::kMaxRenderSide;
  if (size.width() < 1 || size.height() < 1 || size.width() > maxSide || size.height() > maxSide) {
    return FileResult::Failure(
        QString(), QStringLiteral("An SVG is drawn at 1 to %1 pixels a side.").arg(maxSide));
  }
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return FileResult::Failure(QString(), QStringLiteral("Out of memory."));
  image.fill(0);
  // Cairo's ARGB32 is premultiplied native-endian words, the same layout as this QImage format.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      image.bits(), CAIRO_FORMAT_ARGB32, size.width(), size.height(), int(image.bytesPerLine()));
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, double(size.width()), double(size.height())};
  GError* error = nullptr;
  const bool drawn =
      rsvg_handle_render_document(static_cast<RsvgHandle*>(handle_.get()), cr, &viewport, &error);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  if (!drawn) return FileResult::Failure(QString(), RsvgReason(error));
  if (error) g_error_free(error);
  return image.convertToFormat(QImage::Format_ARGB32);
}

QSize SvgOpenSize(QSizeF intrinsic, int maxSide) {
  const double longer = std::max(intrinsic.width(), intrinsic.height());
  const double scale = longer > maxSide ? maxSide / longer : 1.0;
  return QSize(std::min(maxSide, RoundedSide(intrinsic.width() * scale)),
               std::min(maxSide, RoundedSide(intrinsic.height() * scale)));
}

QSize SvgFitSize(QSizeF intrinsic, QSize page) {
  const double scale =
      std::min(page.width() / intrinsic.width(), page.height() / intrinsic.height());
  return QSize(std::clamp(RoundedSide(intrinsic.width() * scale), 1, std::max(1, page.width())),
               std::clamp(RoundedSide(intrinsic.height() * scale), 1, std::max(1, page.height())));
}

FileResultOr<QImage> ReadSvgFile(const QString& path, QSize fitInto, int maxSide) {
  // The size first, so that an oversized file is named as an SVG that is too large.
  if (NotARegularFileReason(path).Ok() && QFileInfo(path).size() > svg_limits::kMaxFileBytes) {
    return FileResult::Failure(path, kSvgTooLargeFileMessage);
  }
  const FileResultOr<QByteArray> bytes = ReadWholeFile(path, svg_limits::kMaxFileBytes);
  if (!bytes) return bytes.Status().About(path);
  const FileResultOr<SvgPicture> svg = SvgPicture::Read(*bytes);
  if (!svg) return svg.Status().About(path);
  const QSize size = fitInto.isValid() ? SvgFitSize(svg->IntrinsicSize(), fitInto)
                                       : SvgOpenSize(svg->IntrinsicSize(), maxSide);
  const FileResultOr<QImage> image = svg->Render(size);
  if (!image) return image.Status().About(path);
  return *image;
}
