#pragma once

#include <QDialog>
#include <QImage>
#include <QPushButton>

#include "controls/ctl_icon_load.h"

class CtlCaptions;
struct IconFileContents;

// The icon format chooser: a strip with one cell per image of the icon file that can be opened;
// the first is preselected. "&Ok" (or a double click on the strip) hands back a copy of the chosen
// image in m_Image; "Open All Sizes" asks for every size of the file instead (AllSizes), and is
// the default button when the file holds more than one size; "&Cancel", Esc or the close box set
// Cancel.
class FormIcon : public QDialog {
  Q_OBJECT

 public:
  explicit FormIcon(QWidget* parent = nullptr);

  // Reads the icon file and fills the strip; false (strip empty) when it cannot be read.
  bool OpenFile(const QString& iPath);
  // Fills the strip from an icon file already read. Without `offerAllSizes` (an import places
  // one picture) "Open All Sizes" is hidden.
  void ShowContents(const IconFileContents& contents, bool offerAllSizes = true);

  // The chosen image after "&Ok"; null when nothing was chosen.
  const QImage& m_Image() const { return image_; }
  void SetM_Image(const QImage& image) { image_ = image; }
  bool Cancel() const { return cancel_; }
  // True after "Open All Sizes".
  bool AllSizes() const { return allSizes_; }

  CtlIconLoad* CtlIconLoad1() const { return strip_; }
  CtlCaptions* CtlCaptions1() const { return caption_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancelButton_; }
  QPushButton* OpenAllButton() const { return openAll_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PressOk();
  void PressCancel();
  void PressOpenAll();

  CtlIconLoad* strip_;
  CtlCaptions* caption_;
  QPushButton* ok_;
  QPushButton* cancelButton_;
  QPushButton* openAll_;
  QImage image_;
  bool cancel_ = true;
  bool allSizes_ = false;
  bool closing_ = false;
};
