/*
 * Reads SVG markup text in place for the pre-scan. Names are runs of name characters. Markup ends
 * and declaration keywords are found by stepping over single- or double-quoted text, so a '>' or a
 * word inside a value is passed over.
 */
#include "files/svg_xml_text.h"

namespace svg_scan {

// Every byte from 0x80 up counts, so a UTF-8 name is taken whole.
bool IsNameChar(char c) {
  const uchar u = uchar(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':' || u >= 0x80;
}

View NameAt(View s, qsizetype from) {
  qsizetype end = from;
  while (end < s.size() && IsNameChar(s[end])) ++end;
  return s.sliced(from, end - from);
}

View LocalName(View name) {
  const qsizetype colon = name.lastIndexOf(':');
  return colon < 0 ? name : name.sliced(colon + 1);
}

// The scan starts after the opening '<'; an unclosed quote runs to the end and gives -1.
qsizetype MarkupEnd(View s, qsizetype from) {
  char quote = 0;
  for (qsizetype i = from + 1; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return -1;
}

bool ContainsWord(View s, View word) {
  char quote = 0;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (s.sliced(i).startsWith(word) && (i == 0 || !IsNameChar(s[i - 1]))) {
      return true;
    }
  }
  return false;
}

std::vector<QByteArray> ReferencedIds(View value) {
  std::vector<QByteArray> ids;
  // Each '#' is tried in turn: "url(#a) #b" yields a then b, and a bare '#' adds nothing.
  for (qsizetype hash = value.indexOf('#'); hash >= 0; hash = value.indexOf('#', hash + 1)) {
    const View id = NameAt(value, hash + 1);
    if (!id.isEmpty()) ids.push_back(id.toByteArray());
  }
  return ids;
}

}  // namespace svg_scan
