#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

#include "files/file_result.h"
#include "imaging/argb.h"

struct IconSizeSource;

// Every platform's icon files made from one page: a Windows icon, a macOS icon, the Linux desktop's
// hicolor PNG tree and the web's favicon set with its manifest. All images come from the one icon
// downscale, so every size looks the same wherever it is shown.

// One file of the set: its path below the target folder ('/' separated) and its bytes.
struct IconSetFile {
  QString Path;
  QByteArray Bytes;
};

// Shapes the set can cut its images to. None by default, which leaves every file as it always
// was; the cuts are anti-aliased (core/icon_templates.h, CutToTemplate).
struct IconSetMasks {
  bool MacOS = false;     // every .icns image cut to the macOS body, margin included
  bool Maskable = false;  // the manifest's icon-192 and icon-512 cut to the maskable safe circle
  bool operator==(const IconSetMasks&) const = default;
};

// The hicolor sizes for a page whose larger side is `largestSide`, smallest first.
std::vector<int> HicolorSizes(int largestSide);

// True when `name` can name the set's files: not empty, not "." or "..", no folder separators.
bool IsIconSetName(const QString& name);

// The complete set in memory, in the order it is written. Fails when the page is smaller than 16
// pixels on both sides or an image cannot be encoded. The page is straight ARGB32; the background
// shows only in the opaque touch icon (white when it is transparent).
FileResultOr<std::vector<IconSetFile>> BuildIconSet(const QImage& page, ARGB background,
                                                    const QString& name,
                                                    const IconSetMasks& masks = {});

// The same for a document: every image takes the hand-drawn size of its pixel side where there
// is one, the Windows icon writes the document's ICO sizes (an unedited size read from an icon
// file as its original entries), and the page's size is the main page's.
FileResultOr<std::vector<IconSetFile>> BuildIconSet(const IconSizeSource& source, ARGB background,
                                                    const QString& name,
                                                    const IconSetMasks& masks = {});

// Writes the files below `folder`, creating it and the subfolders. Each file replaces an existing
// one only when complete; the first failure stops the writing and names the failing path (a file,
// or a folder that could not be made) with the system's description of the failure.
FileResult WriteIconSet(const QString& folder, const std::vector<IconSetFile>& files);

// BuildIconSet, then WriteIconSet; nothing is written when the set cannot be built.
FileResult ExportIconSet(const QImage& page, ARGB background, const QString& folder,
                         const QString& name);
FileResult ExportIconSet(const IconSizeSource& source, ARGB background, const QString& folder,
                         const QString& name);
