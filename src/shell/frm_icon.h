#pragma once

#include <QDialog>
#include <QImage>
#include <QPushButton>

#include "controls/ctl_icon_load.h"

class CtlCaptions;
struct IconFileContents;

// The icon format chooser: a strip with one cell per image of the icon file that can be opened;
// the first is preselected. "&Ok" (or a double click on the strip) hands back a copy of the chosen
// image in m_Image; "&Cancel", Esc or the close box set Cancel.
class FormIcon : public QDialog {
  Q_OBJECT

 public:
  explicit FormIcon(QWidget* parent = nullptr);

  // Reads the icon file and fills the strip; false (strip empty) when it cannot be read.
  bool OpenFile(const QString& iPath);
  // Fills the strip from an icon file already read.
  void ShowContents(const IconFileContents& contents);

  // The chosen image after "&Ok"; null when nothing was chosen.
  const QImage& m_Image() const { return image_; }
  void SetM_Image(const QImage& image) { image_ = image; }
  bool Cancel() const { return cancel_; }

  CtlIconLoad* CtlIconLoad1() const { return strip_; }
  CtlCaptions* CtlCaptions1() const { return caption_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancelButton_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PressOk();
  void PressCancel();

  CtlIconLoad* strip_;
  CtlCaptions* caption_;
  QPushButton* ok_;
  QPushButton* cancelButton_;
  QImage image_;
  bool cancel_ = true;
  bool closing_ = false;
};
