#include "shell/hand_over_queue.h"

void HandOverQueue::Receive(const QString& commandText) {
  // A prompt or message box of the request being handled runs an event loop in which more
  // requests arrive; handling them there would stack one modal box inside another.
  if (closed_ || waiting_.contains(commandText)) return;
  if (waiting_.size() > kMaxWaiting) return;
  waiting_ << commandText;
  if (handling_) return;
  handling_ = true;
  while (!waiting_.isEmpty()) {
    const QString text = waiting_.first();
    if (Handle) Handle(text);
    // Closing the window meanwhile empties the list.
    if (!waiting_.isEmpty()) waiting_.removeFirst();
  }
  handling_ = false;
}

void HandOverQueue::Close() {
  closed_ = true;
  waiting_.clear();
}
