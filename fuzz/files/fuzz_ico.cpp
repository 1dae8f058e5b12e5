// Icon files from outside: refused or read; offered entries always carry an image; a file read
// whole exports to an icon file again.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "files/icon_file_reader.h"
#include "files/icon_sizes_io.h"
#include "files/picture_export.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                   static_cast<qsizetype>(size));
  const auto icon = ReadIconFile(bytes);
  if (!icon) return 0;
  for (const IconImageRecord& r : icon->Records) {
    if (r.Original.Data.size() > qsizetype(size)) __builtin_trap();
  }
  for (int k : icon->Offered) {
    const IconImageRecord& r = icon->Records.at(k);
    if (r.Image.isNull() || r.Image.width() != r.Width || r.Image.height() != r.Height) {
      __builtin_trap();
    }
  }
  IconDocument doc;
  doc.Pages.SetComposeOnDemand(true);
  if (OpenIconContentsWhole(doc, *icon, QString())) {
    // Whatever was read, every size it gave the document can be written again.
    const IconSizeSource sizes = CaptureIconSizes(doc);
    const auto written = EncodeIco(sizes);
    if (!sizes.IcoSizes.empty() && (!written || !ReadIconFile(*written))) __builtin_trap();
  }
  return 0;
}
