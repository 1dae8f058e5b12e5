/*
 * Builds every platform's icon set from one source and writes it to disk. BuildFiles picks the
 * sizes that fit the source's largest side. RenderedSizes renders each distinct size once, in
 * parallel, and PNG-encodes only the sizes that are stored as plain PNGs. The ICO, ICNS, hicolor,
 * favicon and manifest files are then assembled from those shared images. Failures travel through
 * a QString pointer, and an empty byte array marks a file that could not be made. WriteIconSet
 * creates each file's folder and writes the files one by one, stopping at the first failure.
 */
#include "files/icon_set_export.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <set>

#include "core/icon_templates.h"
#include "files/icns_writer.h"
#include "files/icon_sizes_io.h"
#include "files/icon_writer.h"
#include "files/parallel_for.h"
#include "files/picture_export.h"
#include "files/png_codec.h"
#include "files/safe_write.h"

namespace {

// Below this side BuildFiles refuses the whole set.
constexpr int kSmallestIcon = 16;
constexpr int kHicolor[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
// Largest first, the order the favicon's entries are written in.
constexpr int kFaviconIco[] = {48, 32, 16};
// The touch icon is made only when the largest side reaches this size.
constexpr int kTouchIcon = 180;
constexpr int kWebIcons[] = {192, 512};

// Every square image of the set, rendered and PNG-encoded once per size, sizes in parallel.
class RenderedSizes {
 public:
  // The set yields sorted sizes, so sizes_ is ascending. images_ and pngs_ are sized up front so
  // each parallel task writes only its own slot and needs no lock. A PNG is made only for sizes in
  // `encoded`; the other slots stay empty.
  RenderedSizes(const IconSizeSource& source, const std::set<int>& sizes,
                const std::set<int>& encoded)
      : sizes_(sizes.begin(), sizes.end()), images_(sizes_.size()), pngs_(sizes_.size()) {
    const IconSizeImages downscaler(source);
    // Largest first: the big encodes start early and the small ones fill in beside them.
    ParallelFor(int(sizes_.size()), [&](int k) {
      // With three sizes, k = 0, 1, 2 maps to i = 2, 1, 0, so the largest size is taken first.
      const size_t i = sizes_.size() - 1 - size_t(k);
      images_[i] = downscaler.Image(sizes_[i]);
      if (encoded.count(sizes_[i])) pngs_[i] = EncodePng(images_[i], kStorePngQuality);
    });
  }
  // Callers must ask only for sizes given to the constructor, because Index does no check that the
  // size is present.
  const QImage& Image(int size) const { return images_[Index(size)]; }
  const QByteArray& Png(int size) const { return pngs_[Index(size)]; }
  // A null image means a size could not be rendered; BuildFiles reports that as lack of memory.
  bool Complete() const {
    for (const QImage& image : images_) {
      if (image.isNull()) return false;
    }
    return true;
  }

 private:
  size_t Index(int size) const {
    return size_t(std::lower_bound(sizes_.begin(), sizes_.end(), size) - sizes_.begin());
  }
  std::vector<int> sizes_;
  std::vector<QImage> images_;
  std::vector<QByteArray> pngs_;
};

// On failure the writer's message replaces `error` and empty bytes are returned. The check in
// BuildFiles then catches the empty file.
QByteArray BytesOrReason(const FileResultOr<QByteArray>& made, QString* error) {
  if (!made) *error = made.Message();
  return made.value_or(QByteArray());
}

// `originals`: sizes written as the entries they were read from.
QByteArray IconFile(const RenderedSizes& rendered, const std::vector<int>& sizes,
                    const std::map<int, std::vector<OriginalIconEntry>>& originals,
                    QString* error) {
  // A size with kept originals writes every entry of that size, at all depths and in file order,
  // unchanged. Any other size is written from its rendered image.
  IconWriter writer;
  for (int s : sizes) {
    if (const auto kept = originals.find(s); kept != originals.end()) {
      for (const OriginalIconEntry& entry : kept->second) writer.AddOriginal(entry);
    } else {
      writer.AddImage(rendered.Image(s), rendered.Png(s));
    }
  }
  return BytesOrReason(writer.Finish(), error);
}

// The PNG of one size, cut to the template's body when `kind` is not None.
QByteArray CutPng(const RenderedSizes& rendered, int size, IconTemplate kind) {
  if (kind == IconTemplate::None) return rendered.Png(size);
  return EncodePng(CutToTemplate(rendered.Image(size), kind), kStorePngQuality);
}

QByteArray IcnsFile(const RenderedSizes& rendered, int largest, bool cut, QString* error) {
  IcnsWriter writer;
  const IconTemplate shape = cut ? IconTemplate::MacOS : IconTemplate::None;
  // Several element types share a pixel size: each size is cut and encoded once.
  std::map<int, QByteArray> pngs;
  for (const IcnsElementType& t : IcnsElementTypes(largest)) {
    // For example, when two element types are both 32 pixels, the second finds the PNG the first
    // one made and reuses it.
    auto [at, added] = pngs.try_emplace(t.Pixels);
    if (added) at->second = CutPng(rendered, t.Pixels, shape);
    writer.AddElement(QByteArray(t.Code, 4), at->second);
  }
  return BytesOrReason(writer.Finish(), error);
}

// Each entry's "sizes" reads like "192x192"; the icons keep the order of `pngs`.
QByteArray Manifest(const QString& name, const std::vector<std::pair<QString, int>>& pngs) {
  QJsonArray icons;
  for (const auto& [file, size] : pngs) {
    icons.append(QJsonObject{{"src", file},
                             {"sizes", QStringLiteral("%1x%1").arg(size)},
                             {"type", "image/png"}});
  }
  const QJsonObject manifest{{"name", name}, {"short_name", name}, {"icons", icons}};
  return QJsonDocument(manifest).toJson(QJsonDocument::Indented);
}

}  // namespace

// The result is ascending because kHicolor is; a side below 16 gives an empty list.
std::vector<int> HicolorSizes(int largestSide) {
  std::vector<int> sizes;
  for (int s : kHicolor) {
    if (s <= largestSide) sizes.push_back(s);
  }
  return sizes;
}

// Rejecting separators and dot names keeps every generated path below the target folder.
bool IsIconSetName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

namespace {

// The set's files; empty with `error` set when they cannot be made.
std::vector<IconSetFile> BuildFiles(const IconSizeSource& source, ARGB background,
                                    const QString& name, const IconSetMasks& masks,
                                    QString* error) {
  const int largest = source.LargestSide();
  if (largest < kSmallestIcon) {
    *error = QStringLiteral("The page is smaller than 16 pixels; an icon needs 16 x 16.");
    return {};
  }
  // A size is used only when it is not larger than the source's largest side, so nothing is
  // enlarged.
  auto fits = [&](int s) { return s <= largest; };
  const std::vector<int>& icoSizes = source.IcoSizes;
  std::vector<int> faviconSizes;
  std::copy_if(std::begin(kFaviconIco), std::end(kFaviconIco), std::back_inserter(faviconSizes),
               fits);
  std::vector<int> webSizes;
  std::copy_if(std::begin(kWebIcons), std::end(kWebIcons), std::back_inserter(webSizes), fits);
  const std::vector<int> hicolor = HicolorSizes(largest);

  // `encoded` holds the sizes stored as plain PNGs: hicolor, ICNS element sizes and web icons. ICO
  // sizes and the touch icon are only rendered; the touch icon is encoded after it is flattened.
  std::set<int> encoded(hicolor.begin(), hicolor.end());
  for (const IcnsElementType& t : IcnsElementTypes(largest)) encoded.insert(t.Pixels);
  encoded.insert(webSizes.begin(), webSizes.end());
  std::set<int> sizes = encoded;
  sizes.insert(icoSizes.begin(), icoSizes.end());
  if (fits(kTouchIcon)) sizes.insert(kTouchIcon);
  const RenderedSizes rendered(source, sizes, encoded);
  if (!rendered.Complete()) {
    *error = QStringLiteral("Not enough memory to export the page.");
    return {};
  }

  std::vector<IconSetFile> files;
  // The .ico keeps original entries where the source has them. The favicon below gets an empty
  // map, so it is always written from rendered images.
  files.push_back({name + ".ico", IconFile(rendered, icoSizes, source.Originals, error)});
  files.push_back({name + ".icns", IcnsFile(rendered, largest, masks.MacOS, error)});
  for (int s : hicolor) {
    files.push_back({QStringLiteral("hicolor/%1x%1/apps/").arg(s) + name + ".png", rendered.Png(s)});
  }
  files.push_back(
      {QStringLiteral("favicon/favicon.ico"), IconFile(rendered, faviconSizes, {}, error)});
  std::vector<std::pair<QString, int>> listed;
  if (fits(kTouchIcon)) {
    // Home screens show no transparency: the touch icon sits on the page background.
    const QImage opaque = RenderExportCanvas(rendered.Image(kTouchIcon), background, ExportType::BMP);
    files.push_back({QStringLiteral("favicon/apple-touch-icon.png"), EncodePng(opaque, kStorePngQuality)});
    listed.emplace_back(QStringLiteral("apple-touch-icon.png"), kTouchIcon);
  }
  for (int s : webSizes) {
    const QString file = QStringLiteral("icon-%1.png").arg(s);
    // With Maskable set, both web icons are cut to the safe circle; the touch icon is never cut.
    const IconTemplate cut = masks.Maskable ? IconTemplate::Maskable : IconTemplate::None;
    files.push_back({QStringLiteral("favicon/") + file, CutPng(rendered, s, cut)});
    listed.emplace_back(file, s);
  }
  files.push_back({QStringLiteral("favicon/site.webmanifest"), Manifest(name, listed)});
  // An empty file means a writer or encoder failed. A writer's message, if one was set, is kept
  // over the generic one.
  for (const IconSetFile& f : files) {
    if (f.Bytes.isEmpty()) {
      if (error->isEmpty()) *error = QStringLiteral("An icon image could not be encoded.");
      return {};
    }
  }
  return files;
}

}  // namespace

FileResultOr<std::vector<IconSetFile>> BuildIconSet(const QImage& page, ARGB background,
                                                    const QString& name,
                                                    const IconSetMasks& masks) {
  // A bare page becomes a source with the default ICO list and no hand-drawn sizes.
  return BuildIconSet(IconSizeSource::FromPage(page), background, name, masks);
}

FileResultOr<std::vector<IconSetFile>> BuildIconSet(const IconSizeSource& source, ARGB background,
                                                    const QString& name,
                                                    const IconSetMasks& masks) {
  QString error;
  std::vector<IconSetFile> files = BuildFiles(source, background, name, masks, &error);
  // BuildFiles returns an empty list only on failure, so a non-empty list is the whole set.
  if (!files.empty()) return files;
  return FileResult::Failure(
      QString(), error.isEmpty() ? QStringLiteral("The icon set could not be made.") : error);
}

// Files written before a failure stay on disk; only the failing file is left as it was.
FileResult WriteIconSet(const QString& folder, const std::vector<IconSetFile>& files) {
  const QDir root(folder);
  for (const IconSetFile& f : files) {
    const QString path = root.filePath(f.Path);
    const QString parent = QFileInfo(path).path();
    // Each file's own folder is created, for example "hicolor/32x32/apps" below the root.
    if (!QDir().mkpath(parent)) {
      return FileResult::Failure(parent, QStringLiteral("the folder could not be created."));
    }
    const FileResult written = WriteFileAtomically(path, f.Bytes);
    if (!written) return written;
  }
  return FileResult();
}

FileResult ExportIconSet(const QImage& page, ARGB background, const QString& folder,
                         const QString& name) {
  return ExportIconSet(IconSizeSource::FromPage(page), background, folder, name);
}

FileResult ExportIconSet(const IconSizeSource& source, ARGB background, const QString& folder,
                         const QString& name) {
  // No masks are passed, so the exported files are never cut.
  const FileResultOr<std::vector<IconSetFile>> files = BuildIconSet(source, background, name);
  if (!files) return files.Status();
  return WriteIconSet(folder, *files);
}
