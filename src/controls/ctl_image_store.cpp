/*
 * Keeps an image strip for its owner to draw: properties give its cell size, a file name and the
 * saved image bytes, and Drawing or DrawingGraphics paint it at a given position, size and
 * opacity. The widget stays hidden, so it only stores and draws.
 */
#include "ctl_image_store.h"

#include <QCoreApplication>
#include <QDir>

#include "controls/resource_init.h"

CtlImageStore::CtlImageStore(QWidget* parent) : QWidget(parent) {
  InitControlResources();
  strip_.GetImageSize(imageWidth_, imageHeight_);
  hide();
}

void CtlImageStore::ReadProperties(const PropertyBag& bag) {
  if (auto v = bag.ReadInt32(QStringLiteral("iWidth"))) imageWidth_ = *v;
  if (auto v = bag.ReadInt32(QStringLiteral("iHeight"))) imageHeight_ = *v;
  if (auto v = bag.ReadString(QStringLiteral("ImageFile"))) imageFile_ = *v;
  // Applied again once the stored sizes are read, and before the saved bytes load, so the strip
  // takes them at the stored size.
  strip_.GetImageSize(imageWidth_, imageHeight_);
  if (auto img = bag.ReadBytes(QStringLiteral("IMG"))) strip_.LoadStream(*img);
  strip_.LoadHighRatio(QStringLiteral("pictures"), {imageFile_});
}

PropertyBag CtlImageStore::WriteProperties() const {
  PropertyBag bag;
  // Sizes of 32 are left out, so reading such a bag keeps whatever the fields already hold.
  if (imageWidth_ != 32) bag.WriteInt32(QStringLiteral("iWidth"), imageWidth_);
  if (imageHeight_ != 32) bag.WriteInt32(QStringLiteral("iHeight"), imageHeight_);
  if (!imageFile_.isEmpty()) bag.WriteString(QStringLiteral("ImageFile"), imageFile_);
  QByteArray png;
  strip_.QuitSaveStream(png);
  bag.WriteBytes(QStringLiteral("IMG"), png);
  return bag;
}

void CtlImageStore::SetInformationImage(const QString& file) {
  if (file.isEmpty()) return;
  imageFile_ = file;
  strip_.GetImageSize(imageWidth_, imageHeight_);
  // A relative name resolves against the application's directory; the strip is then written to
  // bytes and loaded back from them.
  strip_.SaveToStream(QDir(QCoreApplication::applicationDirPath()).filePath(file));
  QByteArray png;
  strip_.QuitSaveStream(png);
  strip_.LoadStream(png);
}

void CtlImageStore::Drawing(QPaintDevice* hdc, float x, float y, int w, int h, int Opacity) const {
  if (!hdc) return;
  QPainter p(hdc);
  DrawingGraphics(p, x, y, w, h, Opacity);
}

void CtlImageStore::DrawingGraphics(QPainter& Graphics, float x, float y, int w, int h,
                                    int Opacity) const {
  strip_.DrawImage(Graphics, static_cast<float>(Opacity), x, y, static_cast<float>(w),
                   static_cast<float>(h), 0, 0);
}
