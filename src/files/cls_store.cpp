#include "files/cls_store.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "files/image_limits.h"
#include "files/parallel_for.h"
#include "files/png_codec.h"
#include "files/safe_write.h"
#include "files/svg_limits.h"
#include "imaging/bitmap_copy.h"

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

constexpr uint32_t kFlagChangedSince = ClsStore::kSizeFlagChangedSince;
constexpr uint32_t kFlagOriginals = ClsStore::kSizeFlagOriginals;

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

// The sources section, written only when a layer of the main page renders from its source, so
// that other documents stay byte for byte as before.
void PutSourcesSection(QByteArray& out, const PageContent& main) {
  std::vector<int> kept;
  for (int i = 0; i < static_cast<int>(main.Layers.size()); ++i) {
    if (main.Layers[size_t(i)].RendersFromSource()) kept.push_back(i);
  }
  if (kept.empty()) return;
  QByteArray body;
  Put<int32_t>(body, 0);  // the count, once known
  int32_t count = 0;
  for (int i : kept) {
    const QByteArray& svg = main.Layers[size_t(i)].Source->Bytes();
    // Past the bounds a reader keeps, a layer is saved as pixels only.
    if (svg.isEmpty() || svg.size() > svg_limits::kMaxFileBytes ||
        body.size() + svg.size() > ClsStore::kMaxSourcesBytes) {
      continue;
    }
    Put<int32_t>(body, i);
    Put<int32_t>(body, static_cast<int32_t>(svg.size()));
    body.append(svg);
    ++count;
  }
  if (count == 0) return;
  qToLittleEndian(count, body.data());
  out.append(ClsStore::kSourcesTag, 4);
  Put<int16_t>(out, ClsStore::kSourcesVersion);
  Put<int32_t>(out, static_cast<int32_t>(body.size()));
  out.append(body);
}

// The sizes section, written only when there is something to keep so that other documents stay
// byte for byte as before. `next` is the first of the sizes' layers in `all` and `pngs`.
void PutSizesSection(QByteArray& out, const PageContent& main, const DrawnSizes& drawn,
                     const std::vector<const IconLayer*>& all, const std::vector<QByteArray>& pngs,
                     int next) {
  const std::vector<OriginalIconEntry>& mainOriginals = KeptOriginals(main);
  if (drawn.empty() && mainOriginals.empty()) return;
  out.append(ClsStore::kSizesTag, 4);
  Put<int16_t>(out, ClsStore::kSizesVersion);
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

  PutSourcesSection(out, main);

  PutSizesSection(out, main, drawn, all, pngs, next);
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
