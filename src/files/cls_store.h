#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

#include "core/icon_layer.h"
#include "core/icon_sizes.h"
#include "files/file_result.h"
#include "imaging/argb.h"

// A size drawn by hand as a document file holds it.
struct StoredSize {
  int Side = 0;
  // The main page changed after the size was made from it.
  bool ChangedSince = false;
  int Selected = -1;
  std::vector<IconLayer> Layers;  // bottom first, on a Side x Side page
  // The icon file images the page was read from; only kept while the page is unedited.
  std::vector<OriginalIconEntry> Originals;
};

// What a document file holds.
struct StoredDocument {
  int PageWidth = 0;
  int PageHeight = 0;
  ARGB BackgroundColor = 0;
  std::vector<IconLayer> Layers;  // bottom first
  std::vector<OriginalIconEntry> Originals;  // of the main page, while unedited
  std::vector<StoredSize> Sizes;  // smallest first
  // Not empty when the sizes section is damaged: the main page was read without it.
  QString SizesProblem;
  // Not empty when the sources section is damaged or a source was refused: every layer was read
  // as pixels only.
  QString SourcesProblem;
  // Both problems, one a line (empty when there is none).
  QString Problems() const {
    if (SizesProblem.isEmpty() || SourcesProblem.isEmpty()) return SizesProblem + SourcesProblem;
    return SizesProblem + QLatin1Char('\n') + SourcesProblem;
  }
};

// The .lumx document store: a 34-byte header, then one block per layer with its fields and its
// pixels as embedded PNG bytes. Little-endian, no padding, no checksum.
//
// The vector sources of the main page's layers that still render from them follow the main page's
// last block, in a section of its own written only when there is such a layer:
//   4 bytes  tag "VSRC"
//   int16    section version (1)
//   int32    length of the rest of the section in bytes, at most kMaxSourcesBytes
//   int32    number of sources, 1 to the main page's layer count
//   per source, by ascending layer index: int32 layer index, int32 length (1 to the SVG reader's
//   file limit), the SVG bytes (plain or compressed)
// Each source passes the SVG reader's checks again on load; the layer renders from it then.
//
// The sizes drawn by hand and the icon file images pages were read from follow the last layer
// block, in a section a reader that stops after the header's count of blocks never sees. It is
// written only when there is something to keep, so other documents stay byte for byte as before:
//   4 bytes  tag "SIZE"
//   int16    section version (1)
//   u32      main page flags: bit 1 = it holds its original icon images
//   originals of the main page
//   int32    number of hand-drawn sizes, 0 to icon_sizes::kMaxDrawn
//   per size, smallest first, each side once:
//     int32  side, 1 to 1024 (the page is side x side)
//     u32    flags: bit 0 = the main page changed since the size was made from it,
//            bit 1 = it holds its original icon images
//     int32  selected layer, -1 to layer count - 1
//     int32  layer count, 0 to kMaxLayers
//     its layer blocks, exactly as the main page's
//     originals of the size
// Originals: int32 count (0 to kMaxOriginals, not 0 exactly when the page's flag bit 1 is set),
// then per image its directory entry (u8 width, height, colour count, reserved; u16 planes, bit
// count), int32 data length and the data bytes.
// The section ends the file. Layer pixels of every page together stay within the document limit.
class ClsStore {
 public:
  static constexpr char kMagic[6] = "lumx ";  // four letters and a space
  static constexpr int16_t kVersion = 7;
  static constexpr char kProduct[12] = "Glyphsmithy";
  static constexpr int kHeaderBytes = 34;
  static constexpr int kLayerFixedBytes = 76;  // the block before its N + 1 image bytes
  static constexpr int kMaxLayers = 5001;
  static constexpr qint64 kMaxFileBytes = qint64(1) << 30;
  static inline const QString kInvalidFile = QStringLiteral("Invalid File");
  static constexpr char kSizesTag[5] = "SIZE";
  static constexpr int16_t kSizesVersion = 1;
  static constexpr int kMaxOriginals = 64;  // per page
  static constexpr uint32_t kSizeFlagChangedSince = 1;
  static constexpr uint32_t kSizeFlagOriginals = 2;
  static inline const QString kDamagedSizes = QStringLiteral(
      "The sizes drawn by hand in this file are damaged; the main page was opened without them.");
  static constexpr char kSourcesTag[5] = "VSRC";
  static constexpr int16_t kSourcesVersion = 1;
  static constexpr qint64 kMaxSourcesBytes = qint64(256) << 20;  // the section's rest, at most
  static inline const QString kDamagedSources = QStringLiteral(
      "The SVG sources in this file could not be read; their layers were opened as pixels, and "
      "their icon sizes are shrunk from the page.");

  // Writes the document to `fileName`, replacing an existing file only once the new one is
  // complete. A failure carries the system's description of it, or why the document was refused.
  FileResult SaveDocument(const QString& fileName, int pageWidth, int pageHeight, ARGB background,
                       const std::vector<IconLayer>& layers);
  // The file's bytes; a failure when a layer cannot be encoded, or the document is larger than
  // the reader accepts (more layers or layer pixels than a document may hold).
  FileResultOr<QByteArray> SerializeDocument(int pageWidth, int pageHeight, ARGB background,
                                             const std::vector<IconLayer>& layers);
  // Every page: the main page (its size, layers and originals) and the sizes drawn by hand. The
  // revisions tell which size changed since and which originals are still good.
  FileResult SaveDocument(const QString& fileName, ARGB background, const PageContent& main,
                          const DrawnSizes& drawn);
  FileResultOr<QByteArray> SerializeDocument(ARGB background, const PageContent& main,
                                             const DrawnSizes& drawn);

  // Reads a document file; fails with the system's reason when it is not a regular file or
  // cannot be read, with "Invalid File" when it has not the magic, or its structure or sizes are
  // impossible. A layer whose PNG cannot be decoded
  // gets a transparent image of its recorded size. Adjustments come back as 0, 50, 50, 40.
  // A damaged sizes section loses the sizes, not the file: SizesProblem says so.
  FileResultOr<StoredDocument> LoadDocument(const QString& fileName);
  FileResultOr<StoredDocument> ParseDocument(const QByteArray& bytes);
  // True when the bytes pass every check reading makes before it decodes a pixel: structure,
  // page size and the document's layer and pixel limits, a sizes section included.
  static bool FitsReadLimits(const QByteArray& bytes);

  // PNG bytes of the layer's image at ImageWidth x ImageHeight (empty on failure). Unchanged
  // images reuse the bytes of the previous save.
  static QByteArray EncodeLayerPng(const IconLayer& layer);
  // The image stored in `png`, as an ImageWidth x ImageHeight ARGB32 image taken from its
  // top-left corner; null when the bytes do not decode.
  static QImage DecodeLayerPng(const QByteArray& png, int imageWidth, int imageHeight);
};
