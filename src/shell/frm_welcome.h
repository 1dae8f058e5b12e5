#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

#include "shell/wait_cursor.h"

// The splash window: our picture, 500 x 350, centred, no frame and no task-bar entry. After a
// start it counts 101 ticks of 10 ms and then hands over to the editor window; Help > About shows
// it again, and a click hides it once the count is through.
class FrmWelcome : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 500;
  static constexpr int kHeight = 350;
  static constexpr int kTicks = 100;  // the editor shows when the count exceeds this

  explicit FrmWelcome(QWidget* parent = nullptr);
  ~FrmWelcome() override;

  // Called once when the count is through (show the editor, open the named file).
  std::function<void()> Finished;
  // Called when a click has hidden the splash shown again by Help > About.
  std::function<void()> Hidden;

  void Start();       // shows the splash and starts Timer1
  // Help > About. The splash stays on top, and a modal window blocks clicks on it, so one that
  // opens meanwhile (a shortcut's dialog) hides the splash.
  void ShowAgain();
  void Tick();        // one tick of Timer1
  int SplashTicks() const { return splashTicks_; }
  QTimer& Timer1() { return timer1_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Centre();
  void HideShownAgain();

  QImage picture_;
  QTimer timer1_;
  int splashTicks_ = 0;
  std::optional<WaitCursor> waitCursor_;  // from Start until the splash hands over
};
