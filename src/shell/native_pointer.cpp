#include "shell/native_pointer.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

struct Record {
  quint32 Window = 0;
  quint32 Time = 0;
  QPointF At;
  bool Valid = false;
};

// Reads the two pointer event layouts X11 delivers: the input extension's (positions in 16.16
// fixed point) and the core protocol's (whole pixels). The field offsets are the wire layout as
// libxcb hands it over (an extension event carries four more bytes after its first 32).
class PointerFilter : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !message) return false;
    const auto* bytes = static_cast<const unsigned char*>(message);
    const int kind = bytes[0] & 0x7f;
    Record r;
    if (kind == 35) {  // GenericEvent: the input extension's press (4), release (5), motion (6)
      std::uint16_t evtype = 0;
      std::memcpy(&evtype, bytes + 8, 2);
      if (evtype < 4 || evtype > 6) return false;
      std::int32_t x = 0, y = 0;
      std::memcpy(&r.Time, bytes + 12, 4);
      std::memcpy(&r.Window, bytes + 24, 4);
      std::memcpy(&x, bytes + 44, 4);
      std::memcpy(&y, bytes + 48, 4);
      r.At = QPointF(x / 65536.0, y / 65536.0);
    } else if (kind == 4 || kind == 5 || kind == 6) {  // core press, release, motion
      std::int16_t x = 0, y = 0;
      std::memcpy(&r.Time, bytes + 4, 4);
      std::memcpy(&r.Window, bytes + 12, 4);
      std::memcpy(&x, bytes + 24, 2);
      std::memcpy(&y, bytes + 26, 2);
      r.At = QPointF(x, y);
    } else {
      return false;
    }
    r.Valid = true;
    records_[next_] = r;
    next_ = (next_ + 1) % records_.size();
    return false;  // only watching
  }

  std::optional<QPointF> Find(WId window, quint64 timestamp) const {
    // Newest first: several events may be read before Qt delivers the first of them.
    for (size_t i = 0; i < records_.size(); ++i) {
      const Record& r = records_[(next_ + records_.size() - 1 - i) % records_.size()];
      if (r.Valid && WId(r.Window) == window && r.Time == static_cast<quint32>(timestamp)) return r.At;
    }
    return std::nullopt;
  }

 private:
  std::array<Record, 64> records_{};
  size_t next_ = 0;
};

PointerFilter* Filter() {
  static PointerFilter* filter = nullptr;
  if (!filter && QCoreApplication::instance()) {
    filter = new PointerFilter;
    QCoreApplication::instance()->installNativeEventFilter(filter);
  }
  return filter;
}

}  // namespace

void WatchNativePointer() { Filter(); }

std::optional<QPointF> LatestPointerAt(WId window, quint64 timestamp) {
  const PointerFilter* filter = Filter();
  return filter ? filter->Find(window, timestamp) : std::nullopt;
}
