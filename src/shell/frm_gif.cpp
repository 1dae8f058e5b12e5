/*
 * Asks for a GIF transparency threshold: the left box shows the page as it is, the right box shows
 * it as the GIF export draws it at the current threshold, both over a checkerboard. optimizeValue_
 * holds the current threshold; the slider sets it, the right preview uses it, and done() writes it
 * back to the settings under "Optimize" however the dialog finishes. cancel_ records whether the
 * dialog ended through Cancel, Escape or the window's close button. SetOriginalImage supplies the
 * page after construction and renders both previews.
 */
#include "shell/frm_gif.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "controls/ctl_captions.h"
#include "controls/form_definition.h"
#include "controls/resource_init.h"
#include "files/gif_export.h"
#include "imaging/argb.h"
#include "imaging/caption_text.h"
#include "imaging/separator_lines.h"
#include "shell/settings_store.h"
#include "shell/wait_cursor.h"

namespace {
constexpr int kWidth = 472;
constexpr int kHeight = 477;
constexpr int kBoxTop = 100;
constexpr int kLeftBox = 22;
constexpr int kRightBox = 250;
const QString kSettingName = QStringLiteral("Optimize");
const char* const kHint =
    "You can input a new transparent value if you not satisfactory current transparent result.";

// Reads the control properties from a resource form; if that cannot be loaded, an empty definition
// with the dialog's name is used instead.
FormDefinition GifFormDefinition() {
  InitControlResources();
  const std::optional<FormDefinition> form =
      FormDefinition::Load(QStringLiteral(":/forms/frmgif.json"));
  return form ? *form : FormDefinition(QStringLiteral("FrmGIF"));
}

QLabel* DialogLabel(const QString& text, QWidget* parent, int x, int y, int w) {
  auto* label = new QLabel(text, parent);
  label->setFont(QFont(QStringLiteral("Tahoma"), 8));
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, QColor(64, 64, 64));
  label->setPalette(pal);
  label->setGeometry(x, y, w, 16);
  return label;
}

// The preview boxes' background: 5-pixel squares of faint black, every other square per row,
// rows shifted alternately, stopping 5 pixels before the right and bottom edges.
void DrawCheckerboard(QPainter& p, int w, int h) {
  const QColor square = QColor::fromRgba(MakeARGB(20, 0, 0, 0));
  bool shifted = false;
  // Example for a 20-by-20 box: rows at y 0, 5 and 10; row 0 fills x 5, row 1 fills x 0 and 10,
  // row 2 fills x 5. Nothing is drawn in the last five pixels of either direction.
  for (int y = 0; y < h - 5; y += 5) {
    for (int x = shifted ? 0 : 5; x < w - 5; x += 10) p.fillRect(x, y, 5, 5, square);
    shifted = !shifted;
  }
}

// Starts painting a preview: the box filled with `background` and the checkerboard.
void BeginPreviewBox(QColor background, QPainter& p, QImage& box) {
  // The box is recreated at kBoxSide square on every call, so the painter always starts on a fresh
  // image; callers must end the painter before using the box.
  box = QImage(FrmGIF::kBoxSide, FrmGIF::kBoxSide, QImage::Format_ARGB32);
  box.fill(background);
  p.begin(&box);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // With smoothing off, a page scaled into the box uses the nearest pixels.
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  DrawCheckerboard(p, box.width(), box.height());
}
}  // namespace

FrmGIF::FrmGIF(SettingsStore& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      settings_(settings),
      slider_(new CtlScroll(this)),
      originalPic_(new QLabel(this)),
      objectPic_(new QLabel(this)),
      caption_(new CtlCaptions(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancelButton_(new QPushButton(QStringLiteral("Cancel"), this)) {
  // The wait cursor stays on for the whole construction, including the form load.
  const WaitCursor busy;
  setObjectName(QStringLiteral("FrmGIF"));
  setWindowTitle(QStringLiteral("GIF Transparency Optimizer"));
  setFixedSize(kWidth, kHeight);
  const FormDefinition form = GifFormDefinition();

  DialogLabel(QStringLiteral("Original"), this, kLeftBox, kBoxTop - 22, kBoxSide);
  DialogLabel(QStringLiteral("Transparency  GIF"), this, kRightBox, kBoxTop - 22, kBoxSide);
  originalPic_->setObjectName(QStringLiteral("OriginalPic"));
  objectPic_->setObjectName(QStringLiteral("ObjectPic"));
  originalPic_->setGeometry(kLeftBox, kBoxTop, kBoxSide, kBoxSide);
  objectPic_->setGeometry(kRightBox, kBoxTop, kBoxSide, kBoxSide);

  const int sliderTop = kBoxTop + kBoxSide + 24;
  DialogLabel(QStringLiteral("Transparency Adjustment:"), this, kLeftBox, sliderTop + 2, 160);
  slider_->setObjectName(QStringLiteral("CtlScroll1"));
  slider_->ReadProperties(form.Control(QStringLiteral("CtlScroll1")));
  slider_->SetMinValue(0);
  slider_->SetMaxValue(150);
  slider_->setGeometry(kLeftBox + 165, sliderTop, 120, 21);

  // The buttons sit 105 pixels above the bottom edge, above the hint caption placed at kHeight -
  // 55.
  const int buttonsTop = kHeight - 65 - 40;
  ok_->setGeometry(kWidth - 190, buttonsTop, 85, 27);
  cancelButton_->setGeometry(kWidth - 95, buttonsTop, 85, 27);
  ok_->setDefault(true);
  cancelButton_->setAutoDefault(false);
  caption_->ReadProperties(form.Control(QStringLiteral("CtlCaptions1")));
  caption_->SetCaption(QString::fromLatin1(kHint));
  caption_->setGeometry(12, kHeight - 55, kWidth - 34, 45);

  // The stored value is clamped first; optimizeValue_ is then read back from the slider, so it
  // matches whatever value the slider actually accepted.
  slider_->SetColorValue(ThresholdFromSetting(settings_.ReadRegistryNumber(kSettingName)));
  optimizeValue_ = slider_->ColorValue();
  connect(slider_, &CtlScroll::Change, this, &FrmGIF::SliderChanged);
  connect(ok_, &QPushButton::clicked, this, &FrmGIF::PressOk);
  connect(cancelButton_, &QPushButton::clicked, this, &FrmGIF::PressCancel);
}

// Example: a stored 0 or a negative number gives kDefaultThreshold, and anything above
// kHighestThreshold gives kHighestThreshold.
int FrmGIF::ThresholdFromSetting(int stored) {
  if (stored <= 0) return kDefaultThreshold;
  return std::min(stored, kHighestThreshold);
}

QImage FrmGIF::RenderOriginalPreview(const QImage& page, QColor background) {
  QPainter p;
  QImage box;
  BeginPreviewBox(background, p, box);
  if (!page.isNull()) {
    const int w = std::min(kBoxSide, page.width());
    const int h = std::min(kBoxSide, page.height());
    // The page is centred with integer halves; one larger than the box is squeezed to the box's
    // width or height rather than cropped.
    p.drawImage(QRect((kBoxSide - w) / 2, (kBoxSide - h) / 2, w, h), page);
  }
  p.end();
  return box;
}

QImage FrmGIF::RenderGifPreview(const QImage& page, int threshold, QColor background) {
  QPainter p;
  QImage box;
  BeginPreviewBox(background, p, box);
  if (!page.isNull()) DemoGIFimage(page, p, kBoxSide, kBoxSide, uint8_t(threshold));
  p.end();
  return box;
}

void FrmGIF::SetOriginalImage(const QImage& image) {
  original_ = image;
  const QColor background = palette().color(QPalette::Window);
  originalPreview_ = RenderOriginalPreview(original_, background);
  originalPic_->setPixmap(QPixmap::fromImage(originalPreview_));
  // Both previews use the dialog's window colour as their background, so they match the dialog
  // face.
  objectPreview_ = RenderGifPreview(original_, optimizeValue_, background);
  objectPic_->setPixmap(QPixmap::fromImage(objectPreview_));
}

void FrmGIF::SliderChanged() {
  // The slider allows up to 150; a value above kHighestThreshold is pushed back, and no preview is
  // drawn for the rejected value.
  if (slider_->ColorValue() > kHighestThreshold) {
    slider_->SetColorValue(kHighestThreshold);  // comes back here with the limit
    return;
  }
  // Typed text is digits only, so the value cannot go below 0.
  if (optimizeValue_ == slider_->ColorValue() && !objectPreview_.isNull()) return;
  optimizeValue_ = slider_->ColorValue();
  objectPreview_ = RenderGifPreview(original_, optimizeValue_, palette().color(QPalette::Window));
  objectPic_->setPixmap(QPixmap::fromImage(objectPreview_));
}

void FrmGIF::PressOk() {
  // closing_ tells closeEvent that the close came from a button, so only a close without a button
  // press is counted as Cancel.
  cancel_ = false;
  closing_ = true;
  accept();
}

void FrmGIF::PressCancel() {
  cancel_ = true;
  closing_ = true;
  reject();
}

void FrmGIF::done(int result) {
  // Runs for OK and Cancel alike, so even a cancelled threshold is remembered; Sync flushes it to
  // the store at once.
  settings_.WriteRegistryNumber(kSettingName, optimizeValue_);
  settings_.Sync();
  QDialog::done(result);
}

void FrmGIF::closeEvent(QCloseEvent* event) {
  // Closing with the window's close button, with no button pressed first, counts as Cancel.
  if (!closing_) cancel_ = true;
  QDialog::closeEvent(event);
}

void FrmGIF::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape goes through the Cancel button, so it sets cancel_ and closing_ exactly as
    // PressCancel does.
    cancelButton_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void FrmGIF::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  DrawCaptionText(p, QStringLiteral("GIF Optimizer..."), 20, 24, QStringLiteral("Verdana"), 12,
                  MakeARGB(255, 55, 101, 144), FontRegular, false, 200, true);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(QColor::fromRgba(MakeARGB(50, 0, 0, 0)), 1));
  p.setBrush(Qt::NoBrush);
  for (const QLabel* box : {originalPic_, objectPic_}) {
    // The 1-pixel pen frames each preview label just outside its geometry.
    p.drawRect(box->geometry().adjusted(-2, -2, 1, 1));
  }
  DrawSeparatorLines(p, width(), height(), 60, 65);
}
