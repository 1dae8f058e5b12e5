#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <map>
#include <optional>
#include <vector>

#include "core/icon_layer.h"

// The icon sizes of a document. Every size an export writes is made from the main page by the
// icon downscale unless the user drew it by hand: then it is a square page of its own, with its
// own layers, kept beside the main page in the same document and the same history.

// One image of an icon file as it was read, so an icon opened whole and exported again writes the
// images nobody edited with their own bytes (palette depths and compression included).
struct OriginalIconEntry {
  // The directory entry's fields; 0 in Width or Height stands for 256.
  quint8 Width = 0;
  quint8 Height = 0;
  quint8 ColorCount = 0;
  quint8 Reserved = 0;
  quint16 Planes = 0;
  quint16 BitCount = 0;
  QByteArray Data;  // the image bytes the entry points at (bitmap header and rows, or a PNG)
  bool operator==(const OriginalIconEntry&) const = default;
};

// One page: the main page, or a size drawn by hand.
struct PageContent {
  std::vector<IconLayer> Layers;  // bottom first
  int Selected = -1;
  int Width = 1;
  int Height = 1;
  // A fresh value with every step made on this page; undoing a step brings the old value back.
  quint64 Revision = 0;
  // The icon file images the page was read from (several when the file held the size at several
  // colour depths), good while the page is at OriginalRevision.
  std::vector<OriginalIconEntry> Originals;
  quint64 OriginalRevision = 0;

  bool Unedited() const { return !Originals.empty() && Revision == OriginalRevision; }
};

// A size drawn by hand: a Size x Size page, and the main page's revision it was made from.
struct DrawnSize {
  PageContent Page;
  // The main page's Revision when the size was detached; another revision now means the page
  // changed since (0: unknown, as for a size read from a file that recorded a change).
  quint64 DetachedFrom = 0;
  // The page's Revision right after it was detached; 0 for a size read from a file. A size still
  // at it can be dropped without asking: the downscale makes it again.
  quint64 StartRevision = 0;

  bool HasOwnWork() const { return StartRevision == 0 || Page.Revision != StartRevision; }
};

using DrawnSizes = std::map<int, DrawnSize>;

namespace icon_sizes {

// A size drawn by hand is a square of 1 to kMaxSide pixels; a document holds at most kMaxDrawn.
constexpr int kMinSide = 1;
constexpr int kMaxSide = 1024;
constexpr int kMaxDrawn = 64;
inline const QString kTooManyDrawnMessage = QStringLiteral(
    "The document holds 64 sizes drawn by hand, the most it can; nothing was changed.");
// An ICO entry is at most 256 pixels a side.
constexpr int kMaxIcoSide = 256;
constexpr int kMaxIcoSizes = 32;

// The ICO export's size lists, as the settings and the command line name them.
enum class IcoSizeChoice { Default, WindowsAll, Custom };

// 256, 128, 64, 48, 32, 24, 16.
const std::vector<int>& DefaultIcoSizes();
// The default list with the display scaling steps: 20, 30, 36, 40, 60, 72, 80, 96 added.
const std::vector<int>& WindowsAllIcoSizes();

// A custom list as typed: numbers of 1 to 256 separated by commas (spaces allowed), at most
// kMaxIcoSizes of them. Returned largest first without repeats; nullopt when the text is not such
// a list, with the reason in `error` when given.
std::optional<std::vector<int>> ParseIcoSizeList(const QString& text, QString* error = nullptr);
// The list as the settings store it and a custom list is typed: "48,32,16".
QString FormatIcoSizeList(const std::vector<int>& sizes);

// The sizes of `choice` (`custom` for Custom), largest first.
std::vector<int> IcoSizes(IcoSizeChoice choice, const std::vector<int>& custom);

// The sizes an ICO export of a page writes: those of `list` not larger than the page's larger side,
// and every size drawn by hand that an ICO entry can hold, largest first without repeats.
std::vector<int> ExportedSizes(const std::vector<int>& list, int pageWidth, int pageHeight,
                               const DrawnSizes& drawn);

}  // namespace icon_sizes
