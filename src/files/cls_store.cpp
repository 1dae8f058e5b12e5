#include "files/cls_store.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "files/image_limits.h"
#include "files/parallel_for.h"
#include "files/png_codec.h"
#include "files/safe_write.h"
#include "imaging/bitmap_copy.h"
#include "imaging/rounding.h"
#include "imaging/shape_builders.h"

namespace {

// Encoded layer images of the last save, keyed by the image's cache key (which changes on every
// write to the pixels) and the stored size. A save after a small edit re-encodes only the layers
// that changed. Holds one document's worth of bytes at most.
class LayerPngCache {
 public:
  struct Key {
    qint64 cacheKey;
    int width;
    int height;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<qint64>()(k.cacheKey) ^ (size_t(k.width) << 20) ^ size_t(k.height);
    }
  };

  static LayerPngCache& Instance() {
    static LayerPngCache cache;
    return cache;
  }
  QByteArray Find(const Key& key) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    return it == entries_.end() ? QByteArray() : it->second;
  }
  void Replace(std::unordered_map<Key, QByteArray, KeyHash> entries) {
    std::lock_guard lock(mutex_);
    entries_ = std::move(entries);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<Key, QByteArray, KeyHash> entries_;
};

LayerPngCache::Key KeyOf(const IconLayer& layer) {
  return {layer.Image.cacheKey(), layer.ImageWidth, layer.ImageHeight};
}

template <typename T>
void Put(QByteArray& out, T value) {
  char b[sizeof(T)];
  qToLittleEndian(value, b);
  out.append(b, sizeof(T));
}

void PutFloat(QByteArray& out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  Put<uint32_t>(out, bits);
}

void PutBounds(QByteArray& out, const LayerBounds& b) {
  PutFloat(out, b.X);
  PutFloat(out, b.Y);
  PutFloat(out, b.Width);
  PutFloat(out, b.Height);
}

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

}  // namespace

namespace {
// A layer whose recorded size is 0 in one direction (and not negative in the other) holds no
// pixels.
bool IsEmptyLayer(const IconLayer& l) {
  return l.ImageWidth >= 0 && l.ImageHeight >= 0 && (l.ImageWidth == 0 || l.ImageHeight == 0);
}
}  // namespace

QByteArray ClsStore::EncodeLayerPng(const IconLayer& layer) {
  const LayerPngCache::Key key = KeyOf(layer);
  if (!layer.Image.isNull()) {
    QByteArray cached = LayerPngCache::Instance().Find(key);
    if (!cached.isEmpty()) return cached;
  }
  if (layer.ImageWidth == 0 || layer.ImageHeight == 0) {
    // A style on an empty shape leaves a layer without pixels; PNG has no empty image, so it is
    // stored as one transparent pixel and read back as empty from its recorded size.
    QImage dot(1, 1, QImage::Format_ARGB32);
    dot.fill(0);
    return EncodePng(dot, kStorePngQuality);
  }
  const QImage copy = CopyToARGBBitmap(layer.Image, layer.ImageWidth, layer.ImageHeight);
  if (copy.isNull()) return QByteArray();
  return EncodePng(copy, kStorePngQuality);
}

QImage ClsStore::DecodeLayerPng(const QByteArray& png, int imageWidth, int imageHeight) {
  const QImage decoded = DecodePng(png);
  if (decoded.isNull()) return QImage();
  return CopyToARGBBitmap(decoded, imageWidth, imageHeight);
}

namespace {

void PutBlock(QByteArray& out, const IconLayer& l, const QByteArray& png) {
  Put<int32_t>(out, l.Hue);
  Put<int32_t>(out, l.Contrast);
  Put<int32_t>(out, l.Brightness);
  Put<int32_t>(out, l.Saturation);
  Put<int32_t>(out, l.ImageHeight);
  PutFloat(out, l.Opacity);
  PutBounds(out, l.BaseBounds);
  Put<int32_t>(out, l.ImageWidth);
  PutBounds(out, l.Bounds);
  Put<int32_t>(out, l.ScaleOffset);
  Put<int16_t>(out, l.Visible ? -1 : 0);
  Put<int16_t>(out, l.ClipAbove ? -1 : 0);
  Put<int32_t>(out, 0);  // clip slot
  // The count is N while N + 1 bytes follow: the PNG and one zero byte.
  Put<int32_t>(out, static_cast<int32_t>(png.size()));
  out.append(png);
  out.append('\0');
}

constexpr uint32_t kFlagChangedSince = 1;
constexpr uint32_t kFlagOriginals = 2;

// Originals are kept only while the page is unedited: stale ones would be written back instead of
// the page's pixels.
const std::vector<OriginalIconEntry>& KeptOriginals(const PageContent& page) {
  static const std::vector<OriginalIconEntry> none;
  return page.Unedited() ? page.Originals : none;
}

void PutOriginals(QByteArray& out, const std::vector<OriginalIconEntry>& originals) {
  Put<int32_t>(out, static_cast<int32_t>(originals.size()));
  for (const OriginalIconEntry& e : originals) {
    Put<quint8>(out, e.Width);
    Put<quint8>(out, e.Height);
    Put<quint8>(out, e.ColorCount);
    Put<quint8>(out, e.Reserved);
    Put<quint16>(out, e.Planes);
    Put<quint16>(out, e.BitCount);
    Put<int32_t>(out, static_cast<int32_t>(e.Data.size()));
    out.append(e.Data);
  }
}

bool OriginalsFit(const std::vector<OriginalIconEntry>& originals) {
  if (originals.size() > size_t(ClsStore::kMaxOriginals)) return false;
  for (const OriginalIconEntry& e : originals) {
    if (e.Data.size() > ClsStore::kMaxFileBytes) return false;
  }
  return true;
}

}  // namespace

FileResultOr<QByteArray> ClsStore::SerializeDocument(int pageWidth, int pageHeight,
                                                     ARGB background,
                                                     const std::vector<IconLayer>& layers) {
  PageContent main;
  main.Width = pageWidth;
  main.Height = pageHeight;
  main.Layers = layers;
  return SerializeDocument(background, main, {});
}

FileResultOr<QByteArray> ClsStore::SerializeDocument(ARGB background, const PageContent& main,
                                                     const DrawnSizes& drawn) {
  // Every page's layers in the order they are written: the main page's, then each size's.
  std::vector<const IconLayer*> all;
  qint64 pixels = document_limits::LayerPixels(main.Layers);
  for (const IconLayer& l : main.Layers) all.push_back(&l);
  bool fits = main.Layers.size() <= size_t(kMaxLayers) && OriginalsFit(KeptOriginals(main)) &&
              drawn.size() <= size_t(icon_sizes::kMaxDrawn);
  for (const auto& [side, size] : drawn) {
    fits = fits && side >= icon_sizes::kMinSide && side <= icon_sizes::kMaxSide &&
           size.Page.Layers.size() <= size_t(kMaxLayers) && OriginalsFit(KeptOriginals(size.Page));
    pixels += document_limits::LayerPixels(size.Page.Layers);
    for (const IconLayer& l : size.Page.Layers) all.push_back(&l);
  }
  // A file the reader would refuse is not written at all.
  if (!fits || pixels > image_limits::kMaxPixels) {
    return FileResult::Failure(QString(), document_limits::kTooLargeMessage);
  }
  const int count = static_cast<int>(all.size());
  // Layers that share their pixels (copies, pastes, pages) are encoded once; the encoding of
  // every page's layers runs in parallel.
  std::vector<int> firstWith(count);
  {
    std::unordered_map<LayerPngCache::Key, int, LayerPngCache::KeyHash> seen;
    for (int i = 0; i < count; ++i) {
      firstWith[i] = all[i]->Image.isNull() ? i : seen.emplace(KeyOf(*all[i]), i).first->second;
    }
  }
  std::vector<QByteArray> pngs(count);
  ParallelFor(count, [&](int i) {
    if (firstWith[i] == i) pngs[i] = EncodeLayerPng(*all[i]);
  });
  for (int i = 0; i < count; ++i) pngs[i] = pngs[firstWith[i]];

  qint64 total = kHeaderBytes;
  std::unordered_map<LayerPngCache::Key, QByteArray, LayerPngCache::KeyHash> encoded;
  const int mainCount = static_cast<int>(main.Layers.size());
  for (int i = 0; i < count; ++i) {
    if (pngs[i].isEmpty()) {
      const QString page =
          i < mainCount ? QString() : QStringLiteral(" of a size drawn by hand");
      return FileResult::Failure(
          QString(),
          QStringLiteral("The image of layer %1%2 could not be encoded.").arg(i + 1).arg(page));
    }
    total += kLayerFixedBytes + pngs[i].size() + 1;
    encoded.emplace(KeyOf(*all[i]), pngs[i]);
  }

  QByteArray out;
  out.reserve(total);
  out.append(kMagic, 5);
  Put<int16_t>(out, kVersion);
  out.append(kProduct, 11);
  Put<int32_t>(out, main.Width);
  Put<int32_t>(out, main.Height);
  Put<uint32_t>(out, background);
  Put<int32_t>(out, mainCount);
  int next = 0;
  for (; next < mainCount; ++next) PutBlock(out, *all[next], pngs[next]);

  const std::vector<OriginalIconEntry>& mainOriginals = KeptOriginals(main);
  if (!drawn.empty() || !mainOriginals.empty()) {
    out.append(kSizesTag, 4);
    Put<int16_t>(out, kSizesVersion);
    Put<uint32_t>(out, mainOriginals.empty() ? 0 : kFlagOriginals);
    PutOriginals(out, mainOriginals);
    Put<int32_t>(out, static_cast<int32_t>(drawn.size()));
    for (const auto& [side, size] : drawn) {
      const PageContent& page = size.Page;
      const std::vector<OriginalIconEntry>& originals = KeptOriginals(page);
      const int layers = static_cast<int>(page.Layers.size());
      Put<int32_t>(out, side);
      Put<uint32_t>(out, (size.DetachedFrom != main.Revision ? kFlagChangedSince : 0) |
                             (originals.empty() ? 0 : kFlagOriginals));
      Put<int32_t>(out, page.Selected >= 0 && page.Selected < layers ? page.Selected : -1);
      Put<int32_t>(out, layers);
      for (int i = 0; i < layers; ++i, ++next) PutBlock(out, *all[next], pngs[next]);
      PutOriginals(out, originals);
    }
  }
  LayerPngCache::Instance().Replace(std::move(encoded));
  return out;
}

FileResult ClsStore::SaveDocument(const QString& fileName, int pageWidth, int pageHeight,
                                  ARGB background, const std::vector<IconLayer>& layers) {
  const FileResultOr<QByteArray> bytes =
      SerializeDocument(pageWidth, pageHeight, background, layers);
  if (!bytes) return bytes.Status().About(fileName);
  return WriteFileAtomically(fileName, *bytes);
}

FileResult ClsStore::SaveDocument(const QString& fileName, ARGB background,
                                  const PageContent& main, const DrawnSizes& drawn) {
  const FileResultOr<QByteArray> bytes = SerializeDocument(background, main, drawn);
  if (!bytes) return bytes.Status().About(fileName);
  return WriteFileAtomically(fileName, *bytes);
}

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
  if (!ReadLayout(in, bytes, doc, pixels)) return false;
  return in.Remaining() == 0 || ReadSection(in, bytes, pixels).has_value();
}

FileResultOr<StoredDocument> ClsStore::ParseDocument(const QByteArray& bytes) {
  const FileResult invalid = FileResult::Failure(QString(), kInvalidFile);
  StoredDocument doc;
  Reader in(bytes);
  qint64 pixels = 0;
  std::optional<std::vector<PendingLayer>> layout = ReadLayout(in, bytes, doc, pixels);
  if (!layout) return invalid;
  std::optional<SectionLayout> section;
  if (in.Remaining() != 0) {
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
  if (section) {
    doc.Originals = std::move(section->mainOriginals);
    for (PendingSize& size : section->sizes) {
      size.size.Layers = TakeLayers(size.layers);
      doc.Sizes.push_back(std::move(size.size));
    }
  }
  return doc;
}
