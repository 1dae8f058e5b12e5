#include "files/svg_markup_scan.h"

#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

#include "files/svg_limits.h"
#include "files/svg_xml_text.h"

namespace svg_scan {

namespace {

// Why an internal entity's declaration (its text after "<!ENTITY") is refused, or empty.
QString EntityRefusal(View declaration) {
  if (ContainsWord(declaration, "SYSTEM") || ContainsWord(declaration, "PUBLIC")) {
    return QStringLiteral(
        "The SVG declares entities from other files or the network, which are not read.");
  }
  if (declaration.contains('&') || declaration.contains('<') || declaration.contains('%')) {
    return QStringLiteral("The SVG declares entities made of other entities or markup.");
  }
  return QString();
}

// Reads a DOCTYPE's internal subset (declarations, comments, processing instructions) from
// `from`; returns the index of the ']' that ends it, or -1 when the bytes end first or a refusal
// was set.
qsizetype ScanInternalSubset(View s, qsizetype from, MarkupCounts& counts) {
  qsizetype j = from;
  while (j < s.size() && s[j] != ']') {
    if (s[j] == '%') {
      counts.Refusal = QStringLiteral("The SVG uses parameter entities, which are not read.");
      return -1;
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
        counts.Refusal = EntityRefusal(declaration);
        if (!counts.Refusal.isEmpty()) return -1;
        counts.LongestEntity = std::max<qint64>(counts.LongestEntity, declaration.size());
      }
    }
    if (end < 0) return -1;
    j = end + 1;
  }
  return j < s.size() ? j : -1;
}

// Reads a DOCTYPE declaration starting at `from`; returns the index after it, or -1. A refusal
// ends the scan: the whole rest is stepped over.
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
      const qsizetype close = ScanInternalSubset(s, i + 1, counts);
      if (!counts.Refusal.isEmpty()) return s.size();
      if (close < 0) return -1;
      i = close;
    }
  }
  return -1;
}

// What a markup step returns instead of the index after the markup.
constexpr qsizetype kCutShort = -1;  // the bytes end inside the markup
constexpr qsizetype kStop = -2;      // the scan is over (a refusal, or the root for recognition)

// One pass over the XML. Each step reads the markup whose '<' is at `lt`.
class MarkupScanner {
 public:
  MarkupScanner(View s, bool rootOnly) : s_(s), rootOnly_(rootOnly) {}
  MarkupCounts Run();

 private:
  void CharacterData(View data);
  bool OnlySpaceBeforeRoot(qsizetype from, qsizetype to) const;
  qsizetype Markup(qsizetype lt);
  qsizetype SkipTo(qsizetype from, View closer) const;
  qsizetype CData(qsizetype lt);
  qsizetype Doctype(qsizetype lt);
  qsizetype EndTag(qsizetype lt);
  qsizetype StartTag(qsizetype lt);
  void StyleSheet(qsizetype tagEnd);
  void Text(View data);
  void Close(Cost cost, const QByteArray& id);
  void CloseInnermost();

  const View s_;
  const bool rootOnly_;
  MarkupCounts counts_;
  // An element still open: what it and its subtree cost so far, and its id.
  struct OpenElement {
    Cost cost;
    QByteArray id;
  };
  std::vector<OpenElement> open_;
  double filterSteps_ = -1;  // what the steps of the filter being read weigh; -1 outside one
  int hidden_ = 0;  // open elements whose text is never drawn (metadata, title, style, ...)
};

MarkupCounts MarkupScanner::Run() {
  qsizetype i = 0;
  if (s_.startsWith("\xEF\xBB\xBF")) i = 3;
  while (i < s_.size()) {
    const qsizetype lt = s_.indexOf('<', i);
    if (lt < 0) {
      CharacterData(s_.sliced(i));
      break;
    }
    CharacterData(s_.sliced(i, lt - i));
    if (!OnlySpaceBeforeRoot(i, lt)) return std::move(counts_);
    const qsizetype next = Markup(lt);
    if (next == kStop) return std::move(counts_);
    if (next == kCutShort) {
      counts_.CutShort = true;
      return std::move(counts_);
    }
    i = next;
  }
  // Elements left open (the XML is broken; librsvg says so) still count.
  while (!open_.empty()) CloseInnermost();
  return std::move(counts_);
}

// Entity references anywhere in the body, and text for the element it stands in.
void MarkupScanner::CharacterData(View data) {
  if (!rootOnly_) counts_.References += data.count('&');
  Text(data);
}

// Before the root only markup and white space may stand.
bool MarkupScanner::OnlySpaceBeforeRoot(qsizetype from, qsizetype to) const {
  if (!counts_.Root.isEmpty()) return true;
  for (qsizetype k = from; k < to; ++k) {
    if (!QChar::isSpace(uchar(s_[k]))) return false;
  }
  return true;
}

qsizetype MarkupScanner::Markup(qsizetype lt) {
  const View rest = s_.sliced(lt);
  if (rest.startsWith("<!--")) return SkipTo(lt + 4, "-->");
  if (rest.startsWith("<![CDATA[")) return CData(lt);
  if (rest.startsWith("<?")) return SkipTo(lt + 2, "?>");
  if (rest.startsWith("<!DOCTYPE")) return Doctype(lt);
  if (rest.startsWith("</")) return EndTag(lt);
  return StartTag(lt);
}

// The index after the first `closer` at or after `from`.
qsizetype MarkupScanner::SkipTo(qsizetype from, View closer) const {
  const qsizetype at = s_.indexOf(closer, from);
  return at < 0 ? kCutShort : at + closer.size();
}

qsizetype MarkupScanner::CData(qsizetype lt) {
  const qsizetype close = s_.indexOf("]]>", lt + 9);
  if (close < 0) return kCutShort;
  Text(s_.sliced(lt + 9, close - lt - 9));
  return close + 3;
}

qsizetype MarkupScanner::Doctype(qsizetype lt) {
  const qsizetype next = ScanDoctype(s_, lt, counts_);
  if (!counts_.Refusal.isEmpty()) return kStop;
  return next < 0 ? kCutShort : next;
}

qsizetype MarkupScanner::EndTag(qsizetype lt) {
  const qsizetype end = MarkupEnd(s_, lt);
  const View closed = LocalName(NameAt(s_, lt + 2));
  if (HidesText(closed)) hidden_ = std::max(0, hidden_ - 1);
  if (closed == "filter" && filterSteps_ >= 0) {
    counts_.LongestFilter = std::max(counts_.LongestFilter, filterSteps_);
    filterSteps_ = -1;
  }
  if (!open_.empty()) CloseInnermost();
  return end < 0 ? kCutShort : end + 1;
}

qsizetype MarkupScanner::StartTag(qsizetype lt) {
  const View name = NameAt(s_, lt + 1);
  const qsizetype end = MarkupEnd(s_, lt);
  if (end < 0) return kCutShort;
  if (!rootOnly_) counts_.References += s_.sliced(lt, end - lt).count('&');
  // Not an element (an unknown declaration, a stray '<'): librsvg judges it.
  if (name.isEmpty()) return end + 1;
  const View local = LocalName(name);
  if (counts_.Root.isEmpty()) {
    counts_.Root = local.toByteArray();
    if (rootOnly_) return kStop;
  }
  ++counts_.Elements;
  const bool selfClosing = s_[end - 1] == '/';
  counts_.Morphology = counts_.Morphology || local == "feMorphology";
  if (local == "filter" && !selfClosing) filterSteps_ = 0;
  if (HidesText(local) && !selfClosing) ++hidden_;
  if (local == "style" && !selfClosing) StyleSheet(end);
  QByteArray id;
  const View tag = s_.sliced(lt + 1 + name.size(), end - lt - 1 - name.size());
  Cost cost = ElementCost(local, tag, id, counts_.Refusal);
  if (!counts_.Refusal.isEmpty()) return kStop;
  if (filterSteps_ >= 0) filterSteps_ += cost.Steps;
  counts_.LongestPath = std::max(counts_.LongestPath, cost.PathBytes);
  if (selfClosing) {
    Close(std::move(cost), id);
  } else {
    open_.push_back({std::move(cost), std::move(id)});
    counts_.MaxDepth = std::max(counts_.MaxDepth, int(open_.size()));
  }
  return end + 1;
}

// What a style sheet (the text after a <style> start tag ending at `tagEnd`) may apply anywhere.
void MarkupScanner::StyleSheet(qsizetype tagEnd) {
  qsizetype sheetEnd = s_.indexOf("</", tagEnd);
  if (sheetEnd < 0) sheetEnd = s_.size();
  const View sheet = s_.sliced(tagEnd + 1, sheetEnd - tagEnd - 1);
  const StyleUse style = StyleProperties(sheet);
  counts_.SheetLayers = std::max(counts_.SheetLayers, style.Layers);
  counts_.SheetFilters = counts_.SheetFilters || style.Filter;
  counts_.SheetMarkers = counts_.SheetMarkers || style.Markers;
}

// Character data other than white space belongs to the innermost open element.
void MarkupScanner::Text(View data) {
  if (rootOnly_ || open_.empty() || hidden_ > 0) return;
  double bytes = 0;
  for (char c : data) bytes += !QChar::isSpace(uchar(c));
  open_.back().cost.TextBytes += bytes;
  counts_.LongestText = std::max(counts_.LongestText, bytes);
}

void MarkupScanner::Close(Cost cost, const QByteArray& id) {
  if (!id.isEmpty()) counts_.ById.insert(id, cost);
  (open_.empty() ? counts_.Total : open_.back().cost).Add(cost);
}

void MarkupScanner::CloseInnermost() {
  auto [cost, id] = std::move(open_.back());
  open_.pop_back();
  Close(std::move(cost), id);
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

}  // namespace

MarkupCounts ScanMarkup(View xml, bool rootOnly) { return MarkupScanner(xml, rootOnly).Run(); }

// The drawing bounds were measured with librsvg at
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

}  // namespace svg_scan
