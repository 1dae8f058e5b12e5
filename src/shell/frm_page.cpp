/*
 * Asks for the size of a new page with two scroll controls, starting from the size stored in the
 * settings. The controls' Change signals keep width_ and height_ current. PressOk checks them
 * against 1..IconDocument::kMaxPageSide: on a refusal it shows the text through ShowMessage and
 * stays open, otherwise it stores both values, syncs the settings and accepts. closing_ marks a
 * close started by a button, so closeEvent treats only the close box as Cancel.
 */
#include "frm_page.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>

#include "core/icon_document.h"
#include "imaging/argb.h"
#include "imaging/caption_text.h"
#include "imaging/separator_lines.h"
#include "shell/settings_store.h"

namespace {
constexpr int kDialogWidth = 320;
constexpr int kDialogHeight = 215;
constexpr const char* kHint = "Import the icon width and height you wish.";
}  // namespace

FrmPage::FrmPage(SettingsStore& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      settings_(settings),
      widthBox_(new CtlScroll(this)),
      heightBox_(new CtlScroll(this)),
      ok_(new QPushButton(tr("&Ok"), this)),
      cancelButton_(new QPushButton(tr("&Cancel"), this)) {
  setWindowTitle(QStringLiteral("New..."));
  setFixedSize(kDialogWidth, kDialogHeight);
  // The wait cursor covers building the controls and reading the settings; unsetCursor at the end
  // of the constructor restores the normal one.
  setCursor(Qt::WaitCursor);
  ShowMessage = [this](const QString& text) {
    QMessageBox::information(this, windowTitle(), text, QMessageBox::Ok);
  };

  // Both rows get the same range, caption style and width; only their label and vertical position
  // differ.
  const struct { CtlScroll* box; const char* label; int y; } rows[] = {
      {widthBox_, "Width:", 55}, {heightBox_, "Height:", 80}};
  for (const auto& row : rows) {
    row.box->SetMinValue(5);
    row.box->SetMaxValue(IconDocument::kMaxPageSide);
    row.box->SetNormalCaption(QString::fromLatin1(row.label));
    row.box->setGeometry(30, row.y, 150, 21);
  }
  // Never stored (a first start), or no size the dialog accepts: offer one it does.
  auto stored = [this](const char* name) {
    const int32_t value = settings_.ReadRegistryNumber(QString::fromLatin1(name));
    // For example, a stored 0 or -1 gives kFirstSide, 256; any value from 1 to kMaxPageSide is
    // offered as stored.
    return value >= 1 && value <= IconDocument::kMaxPageSide ? value : kFirstSide;
  };
  width_ = stored("Width");
  height_ = stored("Height");
  widthBox_->SetColorValue(width_);
  heightBox_->SetColorValue(height_);
  // The fields follow every change of the boxes, so PressOk reads the latest values without asking
  // the controls.
  connect(widthBox_, &CtlScroll::Change, this, [this] { width_ = widthBox_->ColorValue(); });
  connect(heightBox_, &CtlScroll::Change, this, [this] { height_ = heightBox_->ColorValue(); });

  const int buttonsTop = kDialogHeight - 42;
  ok_->setGeometry(kDialogWidth - 190, buttonsTop, 85, 27);
  cancelButton_->setGeometry(kDialogWidth - 95, buttonsTop, 85, 27);
  ok_->setDefault(true);
  ok_->setAutoDefault(true);
  cancelButton_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, &FrmPage::PressOk);
  connect(cancelButton_, &QPushButton::clicked, this, &FrmPage::PressCancel);
  unsetCursor();
}

void FrmPage::PressOk() {
  constexpr int most = IconDocument::kMaxPageSide;
  // On a refusal the dialog stays open and nothing is written, so the user can correct the size.
  if (width_ < 1 || width_ > most || height_ < 1 || height_ > most) {
    ShowMessage(IconDocument::PageSideRefusal());
    return;
  }
  cancel_ = false;
  settings_.WriteRegistryNumber(QStringLiteral("Width"), width_);
  settings_.WriteRegistryNumber(QStringLiteral("Height"), height_);
  // Sync is called before accept, so the stored size is written out while the dialog is still
  // open.
  settings_.Sync();
  closing_ = true;
  accept();
}

void FrmPage::PressCancel() {
  cancel_ = true;
  closing_ = true;
  reject();
}

void FrmPage::keyPressEvent(QKeyEvent* event) {
  // Esc is the dialog's cancel key, and "&Ok" is its cancel button.
  if (event->key() == Qt::Key_Escape) {
    ok_->click();
    return;
  }
  QDialog::keyPressEvent(event);
}

void FrmPage::closeEvent(QCloseEvent* event) {
  if (!closing_) cancel_ = true;
  QDialog::closeEvent(event);
}

void FrmPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  DrawCaptionText(p, QStringLiteral("New Icon..."), 15, 10, QStringLiteral("Verdana"), 12,
                  MakeARGB(255, 55, 101, 144), FontRegular, false, 200, true);
  DrawCaptionText(p, QString::fromLatin1(kHint), 30, 118, QStringLiteral("Tahoma"), 8,
                  MakeARGB(255, 90, 90, 90), FontRegular, false, kDialogWidth - 40, true);
  DrawSeparatorLines(p, width(), height(), 50, 55);
}
