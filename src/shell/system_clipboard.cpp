#include "system_clipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QImageReader>
#include <QMimeData>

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

// Decodes one encoded flavour, checking the header's size before any pixel is allocated.
// Returns false when the bytes are no readable picture.
bool DecodeFlavour(const QByteArray& bytes, const char* format, ClipboardBridge::Reading& out) {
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
  data->setText(QString::fromLatin1(kClipboardMarker));
  return data;
}

ClipboardBridge::Reading ClipboardBridge::Read(const QMimeData* data) {
  Reading out;
  if (!data) return out;
  out.Contents.HasMarker = data->hasText() && data->text() == QLatin1String(kClipboardMarker);
  for (const auto& flavour : kEncodedFlavours) {
    const QString mime = QString::fromLatin1(flavour[0]);
    if (!data->hasFormat(mime)) continue;
    if (DecodeFlavour(data->data(mime), flavour[1], out)) return out;
  }
  if (data->hasImage()) {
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
  if (!data) return false;
  if (data->hasImage()) return true;
  for (const auto& flavour : kEncodedFlavours) {
    if (data->hasFormat(QString::fromLatin1(flavour[0]))) return true;
  }
  return false;
}
