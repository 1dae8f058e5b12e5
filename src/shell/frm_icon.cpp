/*
 * Lets the user pick one image out of an icon file, or all of its sizes, in a fixed-size dialog
 * whose control settings come from a form definition. OpenFile reads the file and passes it to
 * ShowContents, which fills the strip with the images that can be opened and decides which button
 * Enter presses. The button handlers set cancel_, allSizes_ and closing_ before accept or reject,
 * and Esc goes through the Cancel button. closeEvent uses closing_ to tell a button's close from
 * the close box, which counts as Cancel.
 */
#include "shell/frm_icon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include "controls/ctl_captions.h"
#include "shell/wait_cursor.h"
#include "controls/form_definition.h"
#include "controls/resource_init.h"
#include "files/icon_file_reader.h"
#include "files/icon_sizes_io.h"
#include "imaging/separator_lines.h"

namespace {
constexpr int kWidth = 305;
constexpr int kHeight = 235;
constexpr int kSeparatorBottom = 65;
const char* const kHint =
    "An icon can include several image formats, choose a image format you want.";

// Falls back to an empty definition named FormIcon when the resource cannot be loaded, so the
// controls keep their own defaults instead of the dialog failing.
FormDefinition IconFormDefinition() {
  InitControlResources();
  const std::optional<FormDefinition> form =
      FormDefinition::Load(QStringLiteral(":/forms/formicon.json"));
  return form ? *form : FormDefinition(QStringLiteral("FormIcon"));
}
}  // namespace

FormIcon::FormIcon(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      strip_(new CtlIconLoad(this)),
      caption_(new CtlCaptions(this)),
      ok_(new QPushButton(tr("&Ok"), this)),
      cancelButton_(new QPushButton(tr("&Cancel"), this)),
      openAll_(new QPushButton(QStringLiteral("Open All Sizes"), this)) {
  setObjectName(QStringLiteral("FormIcon"));
  setWindowTitle(QStringLiteral("Choose Icon Format"));
  setFixedSize(kWidth, kHeight);
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  const FormDefinition form = IconFormDefinition();
  strip_->setObjectName(QStringLiteral("CtlIconLoad1"));
  strip_->ReadProperties(form.Control(QStringLiteral("CtlIconLoad1")));
  strip_->setGeometry(8, 8, 289, 113);
  caption_->ReadProperties(form.Control(QStringLiteral("CtlCaptions1")));
  caption_->SetCaption(QString::fromLatin1(kHint));
  // The caption fills the band under the separator: with kHeight 235 and kSeparatorBottom 65 it
  // starts at y 178 and is 53 pixels tall.
  caption_->setGeometry(10, kHeight - kSeparatorBottom + 8, kWidth - 30, kSeparatorBottom - 12);

  // The buttons sit 16 pixels under the strip, which ends at 8 + 113 = 121, so their top is 137.
  const int buttonsTop = 8 + 113 + 16;
  ok_->setGeometry(kWidth - 190, buttonsTop, 85, 27);
  cancelButton_->setGeometry(kWidth - 95, buttonsTop, 85, 27);
  openAll_->setObjectName(QStringLiteral("OpenAllSizes"));
  openAll_->setGeometry(10, buttonsTop, 100, 27);
  ok_->setDefault(true);
  cancelButton_->setAutoDefault(false);
  openAll_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &FormIcon::PressOk);
  connect(openAll_, &QPushButton::clicked, this, &FormIcon::PressOpenAll);
  connect(cancelButton_, &QPushButton::clicked, this, &FormIcon::PressCancel);
  connect(strip_, &CtlIconLoad::Dbclick, this, &FormIcon::PressOk);
}

bool FormIcon::OpenFile(const QString& iPath) {
  // The wait cursor lasts for the read and the drawing of the strip, until this method returns.
  const WaitCursor busy;
  const FileResultOr<IconFileContents> contents = LoadImageFromFile(iPath);
  if (contents) {
    ShowContents(*contents);
  } else {
    // A failed read empties the strip and redraws it, so no image of an earlier file is left to be
    // chosen.
    strip_->Clear();
    strip_->DrawIcon();
  }
  return contents.has_value();
}

void FormIcon::ShowContents(const IconFileContents& contents, bool offerAllSizes) {
  openAll_->setVisible(offerAllSizes);
  // Enter opens every size when there is more than one; otherwise the chosen image.
  const bool allByDefault = offerAllSizes && OfferedSizeCount(contents) > 1;
  ok_->setDefault(!allByDefault);
  openAll_->setDefault(allByDefault);
  // Only the images that can be opened reach the strip, in file order.
  QList<CtlIconLoad::ImageRecord> records;
  // Offered holds indexes into Records, so the strip's cells are numbered by offered image, not by
  // record.
  for (int index : contents.Offered) {
    const IconImageRecord& r = contents.Records[index];
    records.append({r.Width, r.Height, r.BitCount, r.Image, QRect()});
  }
  // Palette entries are decoded too, so they are offered beside the true-colour ones.
  strip_->SetOfferPaletteImages(true);
  strip_->SetImageRecords(records);
  strip_->DrawIcon();
  strip_->SetSelectedIndex(contents.Preselected);
}

void FormIcon::PressOk() {
  QImage chosen;
  strip_->GetImage(chosen);
  image_ = chosen;
  cancel_ = false;
  closing_ = true;
  accept();
}

void FormIcon::PressOpenAll() {
  strip_->GetImage(image_);
  allSizes_ = true;
  cancel_ = false;
  closing_ = true;
  accept();
}

void FormIcon::PressCancel() {
  cancel_ = true;
  closing_ = true;
  reject();
}

void FormIcon::closeEvent(QCloseEvent* event) {
  // Only a close that no button started counts as Cancel; after Ok or Open All Sizes, closing_
  // keeps cancel_ false.
  if (!closing_) cancel_ = true;
  QDialog::closeEvent(event);
}

void FormIcon::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cancelButton_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void FormIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  DrawSeparatorLines(p, width(), height(), 0, kSeparatorBottom);
}
