/*
 * Shows the splash picture centred on the primary screen and counts ticks of a 10 ms timer until
 * it hides itself and calls Finished. Start resets the count and holds a wait cursor until that
 * hand-over. ShowAgain shows it once more and filters the application's events, so that any modal
 * window that opens hides it; a click hides it only after the count is through.
 */
#include "frm_welcome.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QScreen>

#include "controls/artwork_ratio.h"
#include "controls/resource_init.h"

FrmWelcome::FrmWelcome(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  InitControlResources();
  setObjectName(QStringLiteral("FrmWelcome"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  picture_ = LoadArtwork(QStringLiteral(":/pictures/Splash.png"), devicePixelRatioF());
  setFixedSize(kWidth, kHeight);
  timer1_.setInterval(10);
  connect(&timer1_, &QTimer::timeout, this, &FrmWelcome::Tick);
}

void FrmWelcome::Centre() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  // On a 1920 x 1080 screen at the origin this moves the window to (710, 365).
  move(area.left() + (area.width() - kWidth) / 2, area.top() + (area.height() - kHeight) / 2);
}

void FrmWelcome::Start() {
  splashTicks_ = 0;
  Centre();
  show();
  if (!waitCursor_) waitCursor_.emplace();
  timer1_.start();
}

void FrmWelcome::ShowAgain() {
  Centre();
  show();
  raise();
  qApp->installEventFilter(this);
}

void FrmWelcome::HideShownAgain() {
  qApp->removeEventFilter(this);
  hide();
}

bool FrmWelcome::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
    const auto* widget = static_cast<QWidget*>(watched);
    if (widget->isWindow() && widget->windowModality() != Qt::NonModal) HideShownAgain();
  }
  return false;
}

void FrmWelcome::Tick() {
  if (splashTicks_ > kTicks) return;  // already handed over
  ++splashTicks_;
  // The count passes kTicks on the 101st tick, about 1010 ms after Start; later ticks return at
  // the first check, so Finished runs only once.
  if (splashTicks_ <= kTicks) return;
  timer1_.stop();
  waitCursor_.reset();
  hide();
  if (Finished) Finished();
}

void FrmWelcome::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (picture_.isNull()) {
    p.fillRect(rect(), QColor(40, 60, 90));
    return;
  }
  p.drawImage(rect(), picture_);
}

void FrmWelcome::mousePressEvent(QMouseEvent*) {
  if (splashTicks_ <= kTicks) return;
  HideShownAgain();
  if (Hidden) Hidden();
}

void FrmWelcome::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Any resize is undone, keeping the window at 500 x 350.
  if (size() != QSize(kWidth, kHeight)) resize(kWidth, kHeight);
}

FrmWelcome::~FrmWelcome() = default;

void FrmWelcome::closeEvent(QCloseEvent* event) {
  timer1_.stop();
  QWidget::closeEvent(event);
}
