/*
 * Checks whether raw file-name bytes survive a UTF-8 round trip through QString, and turns any
 * name into message text, keeping valid sequences and escaping every other byte.
 */
#include "files/file_names.h"

namespace {

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte that starts none.
int SequenceLength(uchar lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 0;
}

}  // namespace

bool IsExactFileName(const QByteArray& raw) { return QString::fromUtf8(raw).toUtf8() == raw; }

QString ShownFileName(const QByteArray& raw) {
  QString shown;
  for (qsizetype i = 0; i < raw.size();) {
    const uchar lead = uchar(raw[i]);
    const int length = SequenceLength(lead);
    const QByteArray piece = raw.mid(i, length);
    // An overlong pair such as C0 80 passes the length test but fails the round trip, so it shows
    // as \xC0\x80.
    if (length > 0 && piece.size() == length && IsExactFileName(piece)) {
      shown += QString::fromUtf8(piece);
      i += length;
    } else {
      shown += QStringLiteral("\\x") + QString::number(lead, 16).toUpper().rightJustified(2, '0');
      ++i;
    }
  }
  return shown;
}
