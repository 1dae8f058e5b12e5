#pragma once

#include <QStringList>

#include <functional>

// Command lines handed over by later starts, handled one at a time in the order they came: one
// that arrives while another shows its prompt or message waits. A request equal to one already
// waiting is dropped, and so is any beyond kMaxWaiting.
class HandOverQueue {
 public:
  static constexpr int kMaxWaiting = 16;

  // Handles one request (shows the window, opens the file).
  std::function<void(const QString& commandText)> Handle;

  void Receive(const QString& commandText);
  // Nothing more is handled: the window is going.
  void Close();

 private:
  QStringList waiting_;  // the request being handled first, then those waiting
  bool handling_ = false;
  bool closed_ = false;
};
