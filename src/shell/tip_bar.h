#pragma once

#include <QString>
#include <QWidget>

class QToolButton;

// The hint strip that tells how to switch the tips off, with its close box.
class TipBar : public QWidget {
  Q_OBJECT

 public:
  explicit TipBar(QWidget* parent = nullptr);
  QToolButton* CloseTips() const { return closeTips_; }
  // A notice replaces the hint until it is cleared; an empty text clears it.
  void SetNotice(const QString& text);
  QString Notice() const { return notice_; }
  // What the bar shows now, cut with an ellipsis in the middle when it is too long for the bar.
  QString ShownText() const;

 signals:
  // The close box hides the hint for good...
  void Closed();
  // ...but while a notice shows, it only ends the notice.
  void NoticeClosed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QRect TextRect() const;

  QToolButton* closeTips_;
  QString notice_;
};
