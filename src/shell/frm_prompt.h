#pragma once

#include <QDialog>
#include <QPushButton>

class CtlCaptions;
class CtlImageStore;

// The save prompt shown before unsaved work would be lost. Value(): 2 Yes (save first), 1 No,
// 0 Cancel. Yes is the default button and Esc answers Cancel. Closing it with the close box
// answers Cancel: an answer of an earlier use must never discard work.
class FrmPrompt : public QDialog {
  Q_OBJECT

 public:
  enum Answer { AnswerCancel = 0, AnswerNo = 1, AnswerYes = 2 };

  explicit FrmPrompt(QWidget* parent = nullptr);

  int Value() const { return value_; }
  // Shows the prompt modally and returns the answer.
  int Ask();

  QPushButton* OkButton() const { return yes_; }
  QPushButton* NoButton() const { return no_; }
  QPushButton* CancelButton() const { return cancel_; }
  CtlCaptions* CtlCaptions1() const { return explanation_; }
  CtlCaptions* CtlCaptions2() const { return question_; }
  CtlImageStore* CtlImageStore1() const { return picture_; }

  static constexpr int kPictureX = 15;
  static constexpr int kPictureY = 25;
  static constexpr int kPictureSide = 38;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Answer(int value);

  CtlCaptions* question_;
  CtlCaptions* explanation_;
  CtlImageStore* picture_;
  QPushButton* yes_;
  QPushButton* no_;
  QPushButton* cancel_;
  int value_ = AnswerCancel;
};
