/*
 * Shows a caption as word-wrapped text next to an optional tip picture kept in a one-cell
 * ClsToolbar of kTipCell square. Properties come in and go out through a PropertyBag, and the
 * picture travels as PNG bytes under "IMG". On read, the picture is rebuilt and a high-ratio
 * partner is looked up under the "controls" resource folder by the tip image's name. Setters that
 * change a stored property emit PropertyChanged with that property's name.
 */
#include "ctl_captions.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

#include "controls/painted_accessible.h"
#include "controls/resource_init.h"
#include "imaging/argb.h"
#include "imaging/caption_text.h"
#include "imaging/rounding.h"

namespace {

QAccessibleInterface* CaptionFactory(const QString& key, QObject* object) {
  if (key != QLatin1String("CtlCaptions")) return nullptr;
  auto* c = qobject_cast<CtlCaptions*>(object);
  // A caption is offered to assistive tools as static text whose name is read from Caption() each
  // time.
  return c ? new TextAccessible(c, QAccessible::StaticText, [c] { return c->Caption(); }) : nullptr;
}

}  // namespace

CtlCaptions::CtlCaptions(QWidget* parent) : QWidget(parent) {
  InitControlResources();
  InstallAccessibleFactoryOnce<&CaptionFactory>();
  // The cell size must be set before any picture is added to the strip, since the strip reads it
  // when a cell is appended.
  strip_.GetImageSize(kTipCell, kTipCell);
}

void CtlCaptions::ReadProperties(const PropertyBag& bag) {
  caption_ = bag.ReadString(QStringLiteral("Caption"), QString());
  tipImage_ = bag.ReadString(QStringLiteral("TipImage"), QString());
  displayImage_ = bag.ReadBool(QStringLiteral("DisplayImage"), false);
  fontName_ = bag.ReadString(QStringLiteral("FontName"), QStringLiteral("Verdana"));
  fontSize_ = bag.ReadFloat(QStringLiteral("FontSize"), 10.0f);
  // Written as a negated comparison so that NaN, 0 and negative sizes all fall back to 10.
  if (!(fontSize_ > 0)) fontSize_ = 10.0f;
  foreColor_ = bag.ReadInt32(QStringLiteral("ForeColor"), 0x808080);
  // The strip is emptied and its cell size set again before the stored PNG is loaded, so nothing
  // from the previous state remains.
  strip_.Clear();
  strip_.GetImageSize(kTipCell, kTipCell);
  if (auto img = bag.ReadBytes(QStringLiteral("IMG"))) strip_.LoadStream(*img);
  // The tip image's name picks the partner picture. An empty name leaves the partner cell
  // transparent.
  strip_.LoadHighRatio(QStringLiteral("controls"), {tipImage_});
  update();
}

PropertyBag CtlCaptions::WriteProperties() const {
  PropertyBag bag;
  bag.WriteString(QStringLiteral("Caption"), caption_);
  bag.WriteString(QStringLiteral("TipImage"), tipImage_);
  bag.WriteString(QStringLiteral("FontName"), fontName_);
  bag.WriteFloat(QStringLiteral("FontSize"), fontSize_);
  bag.WriteInt32(QStringLiteral("ForeColor"), foreColor_);
  bag.WriteBool(QStringLiteral("DisplayImage"), displayImage_);
  QByteArray png;
  // A strip with no picture is stored as an empty "IMG" entry, which a later ReadProperties skips.
  strip_.QuitSaveStream(png);
  bag.WriteBytes(QStringLiteral("IMG"), png);
  return bag;
}

void CtlCaptions::SetCaption(const QString& caption) {
  caption_ = caption;
  repaint();
}

void CtlCaptions::SetTipImage(const QString& file) {
  if (file.isEmpty()) return;
  tipImage_ = file;
  strip_.GetImageSize(kTipCell, kTipCell);
  // The file name is taken relative to the application's folder. An unreadable file still adds an
  // empty cell.
  strip_.SaveToStream(QDir(QCoreApplication::applicationDirPath()).filePath(file));
  QByteArray png;
  strip_.QuitSaveStream(png);
  // The strip is written out as PNG and read back, so it then holds what WriteProperties will
  // store.
  strip_.LoadStream(png);
  emit PropertyChanged(QStringLiteral("TipImage"));
}

void CtlCaptions::SetDisplayImage(bool hide) {
  // True hides the tip picture, because paintEvent draws it only while displayImage_ is false.
  displayImage_ = hide;
  emit PropertyChanged(QStringLiteral("DisplayImage"));
}

void CtlCaptions::SetFontName(const QString& name) {
  fontName_ = name;
  emit PropertyChanged(QStringLiteral("FontName"));
}

// Rounds half to even, so 10.5 gives 10 and 11.5 gives 12.
int CtlCaptions::FontSize() const { return RoundHalfEven(fontSize_); }

void CtlCaptions::SetFontSize(float size) {
  // NaN, 0 and negative sizes are ignored, and the old size stays.
  if (!(size > 0)) return;
  fontSize_ = size;
  emit PropertyChanged(QStringLiteral("FontSize"));
}

void CtlCaptions::SetForeColor(int oleColor) {
  foreColor_ = oleColor;
  emit PropertyChanged(QStringLiteral("ForeColor"));
}

// The text starts 20 pixels in and keeps a 10-pixel margin on the right, so wrapped lines never
// run past the control's edge.
QRectF CtlCaptions::TextRect() const {
  // The width is held at 1 or more, so a control 25 pixels wide still gets a text box 1 pixel
  // wide.
  return QRectF(20, 5, std::max(width() - 30, 1), height() - 10);
}

void CtlCaptions::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(backgroundRole()));
  p.setRenderHint(QPainter::TextAntialiasing, true);
  // The picture is drawn from the strip's first cell at (0, 2), at its cell size.
  if (!displayImage_) strip_.DrawImage(p, 1.0f, 0, 2, kTipCell, kTipCell, 0, 0);
  p.setFont(MakeFont(fontName_, fontSize_, FontRegular));
  p.setPen(QColor::fromRgba(OleColorToARGB(foreColor_, 255)));
  p.drawText(TextRect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, caption_);
}
