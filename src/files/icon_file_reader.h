#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

#include "core/icon_sizes.h"
#include "files/file_result.h"

// One image of an icon file as read.
struct IconImageRecord {
  int Width = 0;
  int Height = 0;  // the pixel rows: half the bitmap header's height for bitmap entries
  int BitCount = 0;
  bool IsPng = false;
  QImage Image;  // straight ARGB32, top row first; null when the entry could not be decoded
  // The directory entry as written and the bytes it points at (empty when it points outside the
  // file, or when the file's copy allowance was spent on entries before it), so an image nobody
  // edited can be written back unchanged.
  OriginalIconEntry Original;
};

// The contents of an icon file: one record per directory entry, and the records the format
// chooser offers (every entry that decoded, palette entries included, in file order).
struct IconFileContents {
  int Type = 1;
  std::vector<IconImageRecord> Records;
  std::vector<int> Offered;  // indices into Records
  // Index into Offered: the first offered image of more than 8 bits per pixel, else the first
  // offered image; -1 when none.
  int Preselected = -1;
  // True when the file's bytes were a PNG, BMP, GIF or JPEG picture rather than an icon file
  // (common for favicons); it then holds that one picture as its only record.
  bool IsPicture = false;

  // The offered image at `offeredIndex`, or a null image.
  QImage OfferedImage(int offeredIndex) const;
};

// Largest icon file the reader accepts, and the largest side of one icon image.
constexpr qint64 kMaxIconFileBytes = qint64(64) << 20;
constexpr int kMaxIconSide = 1024;
// Pixel bytes one file may have decoded in all: what its size can justify (see image_limits.h),
// and never more than this. Many entries pointing at the same data cannot multiply the cost.
constexpr qint64 kMaxIconFileDecodedBytes = qint64(128) << 20;
qint64 IconDecodeBudget(qint64 fileBytes);

// Reads an icon file held in memory. Bytes that are a PNG, BMP, GIF or JPEG picture are read as
// that picture, whatever the file was called. Otherwise refused ("Invalid File") when the header is
// not that of an icon file (reserved not 0, type 0, 1 or 2 -- a cursor, read as an icon), when it
// lists no entries, or when its directory runs past the end. Entries of 1, 4, 8, 24 and 32 bits per
// pixel and PNG entries are decoded; entries that cannot be decoded, or that would pass the file's
// decoding budget, stay in Records without an image and are not offered. Each record keeps its
// directory entry and its bytes (from its offset, the declared byte count or what the file holds,
// whichever is less); entries naming the same bytes share one copy, and all copies together never
// pass the file's own size.
FileResultOr<IconFileContents> ReadIconFile(const QByteArray& bytes);

// Reads the icon file at `path` (see ReadIconFile); fails when it cannot be read (the system's
// reason) or is no icon file ("Invalid File").
FileResultOr<IconFileContents> LoadImageFromFile(const QString& path);

// True when a file's first six bytes are an icon's or a cursor's header: reserved 0, type 1 or 2,
// at least one entry.
bool LooksLikeIconFile(const QByteArray& head);

// The chooser's fit of a sw x sh image into a bw x bh box: shrunk to fit keeping its proportions,
// never enlarged, centred with whole-pixel offsets. All values are 32-bit floats.
void GetBestFitInfo(float sw, float sh, float bw, float bh, float& x, float& y, float& w,
                    float& h);
