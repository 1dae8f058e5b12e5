#pragma once

#include <QImage>
#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "core/icon_document.h"
#include "core/icon_sizes.h"
#include "core/source_sizes.h"
#include "files/file_result.h"
#include "imaging/icon_downscale.h"

struct IconFileContents;

// Icon files opened with every size they hold, and the images the exports take for each size.

// What the exports need of a document, copied on the window's thread so the files can be made on
// another: the main page flattened, every hand-drawn size flattened, and the entries of the sizes
// still as they were read from an icon file.
struct IconSizeSource {
  QImage Main;  // straight ARGB32
  std::map<int, QImage> Drawn;
  // Sizes whose page nobody edited since it was read: the entries it was read from, file order.
  std::map<int, std::vector<OriginalIconEntry>> Originals;
  // What the ICO export writes, largest first.
  std::vector<int> IcoSizes;
  // Set when the main page has layers that render from their source: the derived sizes are
  // drawn from it instead of shrunk from Main.
  std::shared_ptr<const SourceSizes> FromSources;

  // A page alone: every size made by the downscale, the default ICO list.
  static IconSizeSource FromPage(const QImage& page);
  int LargestSide() const { return Main.isNull() ? 0 : std::max(Main.width(), Main.height()); }
};

// The source of `doc` as it stands (IconDocument::SizeImage for every hand-drawn size).
IconSizeSource CaptureIconSizes(IconDocument& doc);

// Size images of one source: a hand-drawn size's own image, else the main page shrunk by the icon
// downscale (or drawn from its sources). Safe to use from several threads.
class IconSizeImages {
 public:
  explicit IconSizeImages(const IconSizeSource& source)
      : drawn_(source.Drawn), downscaler_(source.Main), fromSources_(source.FromSources) {}
  QImage Image(int size) const;

 private:
  std::map<int, QImage> drawn_;
  IconDownscaler downscaler_;
  std::shared_ptr<const SourceSizes> fromSources_;
};

// Puts an icon file read whole into `doc`: the largest image (by its larger side; among equal sides
// the deepest, a PNG before a bitmap of the same depth, then the first) becomes the main page as
// Open makes a page of a picture; the best image of every other square side becomes a hand-drawn
// size holding its pixels. Each page keeps every entry of its size (all depths, file order) as
// its originals, so exported unedited it is written back unchanged (not for a cursor, whose
// directory holds its hot spot, nor for a picture named as an icon). Images of other non-square
// sizes, and entries that could not be decoded at a size no image was decoded at, are left out.
// Refused, leaving `doc` as it was, when the file offers no image or its sizes would pass the
// document's limits. No history step: the document starts over, unmodified.
FileResult OpenIconContentsWhole(IconDocument& doc, const IconFileContents& contents,
                                 const QString& path);
// Reads the icon file at `path`, then OpenIconContentsWhole.
FileResult OpenIconFileWhole(IconDocument& doc, const QString& path);

// The number of different image sizes the file offers.
int OfferedSizeCount(const IconFileContents& contents);

inline const QString kTooManySizesMessage =
    QStringLiteral("The icon file holds more sizes than a document can keep.");
