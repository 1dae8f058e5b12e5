// Reading document files: the header and the main page's layer blocks, then the sizes section.
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "files/cls_store.h"
#include "files/image_limits.h"
#include "files/parallel_for.h"
#include "files/safe_write.h"
#include "files/svg_limits.h"
#include "files/svg_picture.h"
#include "imaging/rounding.h"
#include "imaging/shape_builders.h"

namespace {

constexpr uint32_t kFlagChangedSince = ClsStore::kSizeFlagChangedSince;
constexpr uint32_t kFlagOriginals = ClsStore::kSizeFlagOriginals;

// Sequential little-endian reader that never reads past the end.
class Reader {
 public:
  explicit Reader(const QByteArray& bytes)
      : data_(reinterpret_cast<const uchar*>(bytes.constData())), size_(bytes.size()) {}
  bool Has(qint64 n) const { return n >= 0 && n <= size_ - pos_; }
  qint64 Remaining() const { return size_ - pos_; }
  qint64 Position() const { return pos_; }
  void Skip(qint64 n) { pos_ += n; }
  quint8 U8() { return Take<quint8>(); }
  quint16 U16() { return Take<quint16>(); }
  int16_t I16() { return Take<int16_t>(); }
  int32_t I32() { return Take<int32_t>(); }
  uint32_t U32() { return Take<uint32_t>(); }
  float F32() {
    const uint32_t bits = Take<uint32_t>();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  LayerBounds Bounds() {
    LayerBounds b;
    b.X = F32();
    b.Y = F32();
    b.Width = F32();
    b.Height = F32();
    return b;
  }

 private:
  template <typename T>
  T Take() {
    const T v = qFromLittleEndian<T>(data_ + pos_);
    pos_ += sizeof(T);
    return v;
  }
  const uchar* data_;
  qint64 size_;
  qint64 pos_ = 0;
};

// Positions beyond this are not pages or layers anyone made; they also keep float-to-int
// conversions defined.
constexpr float kMaxCoordinate = 1.0e7f;

bool CoordinateOk(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }
bool BoundsOk(const LayerBounds& b) {
  return CoordinateOk(b.X) && CoordinateOk(b.Y) && CoordinateOk(b.Width) && CoordinateOk(b.Height);
}

struct PendingLayer {
  IconLayer layer;
  qint64 pngAt = 0;
  int32_t pngSize = 0;
};

// A layer whose recorded size is 0 in one direction (and not negative in the other) holds no
// pixels.
bool IsEmptyLayer(const IconLayer& l) {
  return l.ImageWidth >= 0 && l.ImageHeight >= 0 && (l.ImageWidth == 0 || l.ImageHeight == 0);
}

}  // namespace

FileResultOr<StoredDocument> ClsStore::LoadDocument(const QString& fileName) {
  // Not being able to read the file is not the same as its content being no document.
  const FileResultOr<QByteArray> bytes = ReadWholeFile(fileName, kMaxFileBytes);
  if (!bytes) return bytes.Status();
  FileResultOr<StoredDocument> doc = ParseDocument(*bytes);
  if (!doc) return doc.Status().About(fileName);
  return doc;
}

namespace {

// One layer block's fields, checked against the file's length and the pixels read so far; the
// PNG is only located.
bool ReadBlock(Reader& in, PendingLayer& p, qint64& pixels) {
  if (!in.Has(ClsStore::kLayerFixedBytes)) return false;
  IconLayer& l = p.layer;
  in.Skip(16);  // stored adjustments; a loaded layer starts from the neutral ones
  l.Hue = 0;
  l.Contrast = 50;
  l.Brightness = 50;
  l.Saturation = 40;
  l.ImageHeight = in.I32();
  l.Opacity = in.F32();
  l.BaseBounds = in.Bounds();
  l.ImageWidth = in.I32();
  l.Bounds = in.Bounds();
  l.ScaleOffset = in.I32();
  l.Visible = in.I16() != 0;
  l.ClipAbove = in.I16() != 0;
  in.Skip(4);  // clip slot: the clip path is rebuilt from Bounds when needed
  p.pngSize = in.I32();
  if (p.pngSize < 0 || !in.Has(qint64(p.pngSize) + 1)) return false;
  p.pngAt = in.Position();
  in.Skip(qint64(p.pngSize) + 1);

  if (!std::isfinite(l.Opacity) || !BoundsOk(l.Bounds) || !BoundsOk(l.BaseBounds)) {
    return false;
  }
  l.Opacity = std::clamp(l.Opacity, 0.0f, 1.0f);
  if (IsEmptyLayer(l)) return true;
  // Every layer image is allocated at its recorded size, decoded or not.
  if (!image_limits::AllocationJustified(l.ImageWidth, l.ImageHeight, qint64(p.pngSize) + 1)) {
    return false;
  }
  pixels += qint64(l.ImageWidth) * l.ImageHeight;
  return pixels <= image_limits::kMaxPixels;
}

// `count` blocks, checked before anything is allocated for them.
std::optional<std::vector<PendingLayer>> ReadBlocks(Reader& in, int32_t count, qint64& pixels) {
  if (count < 0 || count > ClsStore::kMaxLayers ||
      count > in.Remaining() / (ClsStore::kLayerFixedBytes + 1)) {
    return std::nullopt;
  }
  std::vector<PendingLayer> pending(count);
  for (PendingLayer& p : pending) {
    if (!ReadBlock(in, p, pixels)) return std::nullopt;
  }
  return pending;
}

// The header and the main page's blocks. Leaves `in` after the last block.
std::optional<std::vector<PendingLayer>> ReadLayout(Reader& in, const QByteArray& bytes,
                                                    StoredDocument& doc, qint64& pixels) {
  if (!in.Has(ClsStore::kHeaderBytes) || std::memcmp(bytes.constData(), ClsStore::kMagic, 5) != 0) {
    return std::nullopt;
  }
  in.Skip(5 + 2 + 11);  // version and product are not checked
  doc.PageWidth = in.I32();
  doc.PageHeight = in.I32();
  doc.BackgroundColor = in.U32();
  const int32_t count = in.I32();
  // The page's composite is allocated from these. A page needs no pixels of its own in the file
  // (a large page may hold one small layer), so it is bounded by the sizes a document can have:
  // those of the largest picture Open accepts.
  if (!image_limits::SizeAllowed(doc.PageWidth, doc.PageHeight)) {
    return std::nullopt;
  }
  return ReadBlocks(in, count, pixels);
}

std::optional<std::vector<OriginalIconEntry>> ReadOriginals(Reader& in, const QByteArray& bytes,
                                                            bool flagged) {
  if (!in.Has(4)) return std::nullopt;
  const int32_t count = in.I32();
  if (count < 0 || count > ClsStore::kMaxOriginals || (count > 0) != flagged) return std::nullopt;
  std::vector<OriginalIconEntry> originals(count);
  for (OriginalIconEntry& e : originals) {
    if (!in.Has(12)) return std::nullopt;
    e.Width = in.U8();
    e.Height = in.U8();
    e.ColorCount = in.U8();
    e.Reserved = in.U8();
    e.Planes = in.U16();
    e.BitCount = in.U16();
    const int32_t length = in.I32();
    if (length < 0 || !in.Has(length)) return std::nullopt;
    e.Data = bytes.mid(in.Position(), length);
    in.Skip(length);
  }
  return originals;
}

bool HasTag(const Reader& in, const QByteArray& bytes, const char* tag) {
  return in.Has(4) && std::memcmp(bytes.constData() + in.Position(), tag, 4) == 0;
}

// Where one drawing lies in the file: its bytes are read once the whole section is known.
struct PendingSource {
  int32_t layer = 0;
  qint64 at = 0;
  int32_t length = 0;
};

// The entries of a sources section that ends at `end`.
std::optional<std::vector<PendingSource>> ReadSourceEntries(Reader& in, qint64 end,
                                                            int layerCount) {
  const auto left = [&] { return end - in.Position(); };
  if (left() < 4) return std::nullopt;
  const int32_t count = in.I32();
  if (count < 1 || count > layerCount) return std::nullopt;
  std::vector<PendingSource> sources(count);
  int32_t previous = -1;
  for (PendingSource& source : sources) {
    if (left() < 8) return std::nullopt;
    source.layer = in.I32();
    source.length = in.I32();
    // Each layer once, in order; no source longer than the SVG reader reads.
    if (source.layer <= previous || source.layer >= layerCount || source.length < 1 ||
        source.length > svg_limits::kMaxFileBytes || source.length > left()) {
      return std::nullopt;
    }
    previous = source.layer;
    source.at = in.Position();
    in.Skip(source.length);
  }
  if (left() != 0) return std::nullopt;
  return sources;
}

struct SourcesLayout {
  // The section's length was possible: the reader stands after it and what follows can be read.
  bool framed = false;
  std::optional<std::vector<PendingSource>> entries;
};

// The sources section at the reader's position (its tag is there).
SourcesLayout ReadSources(Reader& in, int layerCount) {
  SourcesLayout layout;
  if (!in.Has(4 + 2 + 4)) return layout;
  in.Skip(4);
  const int16_t version = in.I16();
  const int32_t length = in.I32();
  if (length < 0 || length > ClsStore::kMaxSourcesBytes || !in.Has(length)) return layout;
  layout.framed = true;
  const qint64 end = in.Position() + length;
  if (version == ClsStore::kSourcesVersion) layout.entries = ReadSourceEntries(in, end, layerCount);
  in.Skip(end - in.Position());
  return layout;
}

// Reads every source again with the SVG reader's checks and gives each its layer; all or none.
// Returns why none was given (empty when all were).
QString AttachSources(const QByteArray& bytes, const std::vector<PendingSource>& pending,
                      std::vector<IconLayer>& layers) {
  std::vector<std::shared_ptr<const SvgSource>> read;
  for (const PendingSource& p : pending) {
    FileResultOr<std::shared_ptr<const SvgSource>> source =
        SvgSource::Read(bytes.mid(p.at, p.length));
    if (!source) {
      return ClsStore::kDamagedSources +
             QStringLiteral(" (layer %1: %2)").arg(p.layer + 1).arg(source.Status().Message());
    }
    read.push_back(std::move(*source));
  }
  for (size_t i = 0; i < pending.size(); ++i) {
    layers[size_t(pending[i].layer)].AttachSource(std::move(read[i]));
  }
  return QString();
}

struct PendingSize {
  StoredSize size;
  std::vector<PendingLayer> layers;
};

struct SectionLayout {
  std::vector<OriginalIconEntry> mainOriginals;
  std::vector<PendingSize> sizes;
};

// The sizes section from the reader's position to the end of the file. `pixels` holds the main
// page's: the limit is the document's, over every page.
std::optional<SectionLayout> ReadSection(Reader& in, const QByteArray& bytes, qint64 pixels) {
  if (!in.Has(4 + 2 + 4) ||
      std::memcmp(bytes.constData() + in.Position(), ClsStore::kSizesTag, 4) != 0) {
    return std::nullopt;
  }
  in.Skip(4);
  if (in.I16() != ClsStore::kSizesVersion) return std::nullopt;
  SectionLayout section;
  const uint32_t mainFlags = in.U32();
  if ((mainFlags & ~kFlagOriginals) != 0) return std::nullopt;
  std::optional<std::vector<OriginalIconEntry>> mainOriginals =
      ReadOriginals(in, bytes, mainFlags & kFlagOriginals);
  if (!mainOriginals || !in.Has(4)) return std::nullopt;
  section.mainOriginals = std::move(*mainOriginals);
  const int32_t count = in.I32();
  if (count < 0 || count > icon_sizes::kMaxDrawn) return std::nullopt;
  section.sizes.reserve(count);
  int previous = 0;
  for (int32_t n = 0; n < count; ++n) {
    if (!in.Has(16)) return std::nullopt;
    PendingSize pending;
    StoredSize& size = pending.size;
    size.Side = in.I32();
    const uint32_t flags = in.U32();
    size.Selected = in.I32();
    const int32_t layers = in.I32();
    // Smallest first and each side once: one page per size.
    if (size.Side < icon_sizes::kMinSide || size.Side > icon_sizes::kMaxSide ||
        size.Side <= previous || (flags & ~(kFlagChangedSince | kFlagOriginals)) != 0) {
      return std::nullopt;
    }
    previous = size.Side;
    size.ChangedSince = flags & kFlagChangedSince;
    std::optional<std::vector<PendingLayer>> blocks = ReadBlocks(in, layers, pixels);
    if (!blocks || size.Selected < -1 || size.Selected >= layers) return std::nullopt;
    pending.layers = std::move(*blocks);
    std::optional<std::vector<OriginalIconEntry>> originals =
        ReadOriginals(in, bytes, flags & kFlagOriginals);
    if (!originals) return std::nullopt;
    size.Originals = std::move(*originals);
    section.sizes.push_back(std::move(pending));
  }
  // Nothing may follow unread: bytes there would be lost on the next save.
  if (in.Remaining() != 0) return std::nullopt;
  return section;
}

// Decodes every pending layer in parallel; marks those whose image could not be allocated.
std::vector<char> DecodeLayers(const QByteArray& bytes, const std::vector<PendingLayer*>& pending) {
  const int count = static_cast<int>(pending.size());
  std::vector<char> failed(count, 0);
  ParallelFor(count, [&](int i) {
    IconLayer& l = pending[i]->layer;
    if (IsEmptyLayer(l)) return;
    const QByteArray png =
        QByteArray::fromRawData(bytes.constData() + pending[i]->pngAt, pending[i]->pngSize);
    QImage image = ClsStore::DecodeLayerPng(png, l.ImageWidth, l.ImageHeight);
    if (image.isNull()) {
      image = QImage(l.ImageWidth, l.ImageHeight, QImage::Format_ARGB32);
      if (image.isNull()) {
        failed[i] = 1;
        return;
      }
      image.fill(0);
    }
    l.Image = image;
    l.HitRegion = CreateRegion(image, 10).translated(RoundHalfEven(l.Bounds.X),
                                                    RoundHalfEven(l.Bounds.Y));
  });
  return failed;
}

std::vector<IconLayer> TakeLayers(std::vector<PendingLayer>& pending) {
  std::vector<IconLayer> layers;
  layers.reserve(pending.size());
  for (PendingLayer& p : pending) layers.push_back(std::move(p.layer));
  return layers;
}

}  // namespace

bool ClsStore::FitsReadLimits(const QByteArray& bytes) {
  StoredDocument doc;
  Reader in(bytes);
  qint64 pixels = 0;
  const std::optional<std::vector<PendingLayer>> layout = ReadLayout(in, bytes, doc, pixels);
  if (!layout) return false;
  if (HasTag(in, bytes, kSourcesTag) &&
      !ReadSources(in, static_cast<int>(layout->size())).entries) {
    return false;
  }
  return in.Remaining() == 0 || ReadSection(in, bytes, pixels).has_value();
}

FileResultOr<StoredDocument> ClsStore::ParseDocument(const QByteArray& bytes) {
  const FileResult invalid = FileResult::Failure(QString(), kInvalidFile);
  StoredDocument doc;
  Reader in(bytes);
  qint64 pixels = 0;
  std::optional<std::vector<PendingLayer>> layout = ReadLayout(in, bytes, doc, pixels);
  if (!layout) return invalid;
  std::optional<std::vector<PendingSource>> sources;
  bool readOn = true;
  if (HasTag(in, bytes, kSourcesTag)) {
    SourcesLayout read = ReadSources(in, static_cast<int>(layout->size()));
    // Without a possible length nothing after the sources can be found.
    readOn = read.framed;
    sources = std::move(read.entries);
    if (!sources) doc.SourcesProblem = kDamagedSources;
  }
  std::optional<SectionLayout> section;
  if (readOn && in.Remaining() != 0) {
    section = ReadSection(in, bytes, pixels);
    if (!section) doc.SizesProblem = kDamagedSizes;
  }

  std::vector<PendingLayer*> pending;
  for (PendingLayer& p : *layout) pending.push_back(&p);
  const size_t mainCount = pending.size();
  if (section) {
    for (PendingSize& size : section->sizes) {
      for (PendingLayer& p : size.layers) pending.push_back(&p);
    }
  }
  const std::vector<char> failed = DecodeLayers(bytes, pending);
  const auto anyFailed = [&](size_t from, size_t to) {
    return std::any_of(failed.begin() + from, failed.begin() + to, [](char f) { return f != 0; });
  };
  if (anyFailed(0, mainCount)) return invalid;
  // The sizes' images alone may be what could not be had: the main page still opens.
  if (anyFailed(mainCount, failed.size())) {
    section.reset();
    doc.SizesProblem = kDamagedSizes;
  }
  doc.Layers = TakeLayers(*layout);
  if (sources) doc.SourcesProblem = AttachSources(bytes, *sources, doc.Layers);
  if (section) {
    doc.Originals = std::move(section->mainOriginals);
    for (PendingSize& size : section->sizes) {
      size.size.Layers = TakeLayers(size.layers);
      doc.Sizes.push_back(std::move(size.size));
    }
  }
  return doc;
}
