#include "system_clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QImageReader>
#include <QMimeData>

#include <algorithm>
#include <vector>

#include "imaging/bitmap_copy.h"

namespace {

// Encoded flavours tried before the decoded image, PNG first because it keeps alpha.
const char* const kEncodedFlavours[][2] = {
    {"image/png", "png"}, {"image/bmp", "bmp"}, {"image/x-bmp", "bmp"},
    {"image/jpeg", "jpeg"}, {"image/gif", "gif"},
};

QString TooLarge(QSize size) {
  return QStringLiteral(
             "The picture on the clipboard is too large to paste (%1 x %2 pixels). Pictures "
             "of at most %3 pixels a side and %4 million pixels can be pasted.")
      .arg(size.width())
      .arg(size.height())
      .arg(ClipboardBridge::kMaxSide)
      .arg(ClipboardBridge::kMaxPixels / 1000000);
}

const QString kNotAPicture =
    QStringLiteral("The clipboard holds no picture that can be pasted as a layer.");

struct Flavour {
  QString Mime;
  QByteArray Format;  // the reader's format name
};

// The encoded pictures `data` offers, ours first (PNG keeps alpha), then any other picture type
// Qt reads.
std::vector<Flavour> EncodedFlavours(const QMimeData* data) {
  std::vector<Flavour> out;
  const QStringList formats = data->formats();
  for (const auto& known : kEncodedFlavours) {
    const QString mime = QString::fromLatin1(known[0]);
    if (formats.contains(mime)) out.push_back({mime, QByteArray(known[1])});
  }
  for (const QString& mime : formats) {
    if (!mime.startsWith(QLatin1String("image/"))) continue;
    if (std::any_of(out.begin(), out.end(), [&](const Flavour& f) { return f.Mime == mime; })) {
      continue;
    }
    const QList<QByteArray> readers = QImageReader::imageFormatsForMimeType(mime.toLatin1());
    if (!readers.isEmpty()) out.push_back({mime, readers.first()});
  }
  return out;
}

// Decodes one encoded flavour, checking the header's size before any pixel is allocated.
// Returns false when the bytes are no readable picture.
bool DecodeFlavour(const QByteArray& bytes, const QByteArray& format,
                   ClipboardBridge::Reading& out) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setDecideFormatFromContent(false);
  const QSize size = reader.size();
  if (!size.isValid()) return false;
  if (!ClipboardBridge::WithinBudget(size)) {
    out.Refusal = TooLarge(size);
    return true;
  }
  QImage image;
  if (!reader.read(&image)) return false;
  out.Contents.Bitmap = CopyToARGBBitmap(image, image.width(), image.height());
  return true;
}

}  // namespace

ClipboardBridge::ClipboardBridge(QClipboard* clipboard) : clipboard_(clipboard) {}

bool ClipboardBridge::WithinBudget(QSize size) {
  return size.width() > 0 && size.height() > 0 && size.width() <= kMaxSide &&
         size.height() <= kMaxSide && qint64(size.width()) * size.height() <= kMaxPixels;
}

QMimeData* ClipboardBridge::MakeMimeData(const QImage& picture) {
  auto* data = new QMimeData;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (picture.save(&buffer, "PNG")) data->setData(QStringLiteral("image/png"), png);
  data->setImageData(picture);
  data->setData(QString::fromLatin1(kClipboardMarkerType), MarkerContent());
  return data;
}

QByteArray ClipboardBridge::MarkerContent() {
  return QByteArrayLiteral("glyphsmithy ") + QByteArray::number(QCoreApplication::applicationPid());
}

ClipboardBridge::Reading ClipboardBridge::Read(const QMimeData* data) {
  Reading out;
  if (!data) return out;
  const QString marker = QString::fromLatin1(kClipboardMarkerType);
  out.Contents.HasMarker = data->hasFormat(marker) && data->data(marker) == MarkerContent();
  const std::vector<Flavour> flavours = EncodedFlavours(data);
  for (const Flavour& flavour : flavours) {
    if (DecodeFlavour(data->data(flavour.Mime), flavour.Format, out)) return out;
  }
  // A decoded image is taken only from our own process: from another program it would be
  // decoded from the very bytes refused above, without a look at their size first.
  if (flavours.empty() && data->hasImage()) {
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull()) {
      out.Refusal = kNotAPicture;
    } else if (!WithinBudget(image.size())) {
      out.Refusal = TooLarge(image.size());
    } else {
      out.Contents.Bitmap = CopyToARGBBitmap(image, image.width(), image.height());
    }
    return out;
  }
  // Something was there, but nothing a layer can be made from.
  if (!data->formats().isEmpty()) out.Refusal = kNotAPicture;
  return out;
}

void ClipboardBridge::Put(const QImage& picture) {
  if (picture.isNull()) return;
  clipboard_->setMimeData(MakeMimeData(picture));
}

ClipboardBridge::Reading ClipboardBridge::Take() const { return Read(clipboard_->mimeData()); }

bool ClipboardBridge::HoldsPicture() const {
  const QMimeData* data = clipboard_->mimeData();
  return data && (data->hasImage() || !EncodedFlavours(data).empty());
}
