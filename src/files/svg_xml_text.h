#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <vector>

// Reading XML text in place, as the SVG pre-scan needs it: names, the end of a piece of markup,
// attributes and "#id" references. Nothing is decoded or built; quoted text is stepped over so
// that a '>' or a keyword inside a value is never taken for markup.

namespace svg_scan {

using View = QByteArrayView;

bool IsNameChar(char c);
// The name starting at `from` (empty when none does).
View NameAt(View s, qsizetype from);
// `name` without its namespace prefix.
View LocalName(View name);
// The index of the '>' that closes the markup opened at `from`, quoted text skipped; -1 when the
// markup is cut short.
qsizetype MarkupEnd(View s, qsizetype from);
// True when `word` starts a word of `s` outside its quoted values (keywords of a declaration).
bool ContainsWord(View s, View word);
// The ids named by "#id" or "url(#id)" references in `value`.
std::vector<QByteArray> ReferencedIds(View value);

// Calls f(name, value) for each quoted attribute in the text of a start tag after its name.
template <typename F>
void ForEachAttribute(View tag, F&& f) {
  qsizetype i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && !IsNameChar(tag[i])) ++i;
    const qsizetype nameStart = i;
    while (i < tag.size() && IsNameChar(tag[i])) ++i;
    const View name = tag.sliced(nameStart, i - nameStart);
    while (i < tag.size() && QChar::isSpace(uchar(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && QChar::isSpace(uchar(tag[i]))) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    const char quote = tag[i++];
    const qsizetype valueStart = i;
    while (i < tag.size() && tag[i] != quote) ++i;
    f(name, tag.sliced(valueStart, i - valueStart));
    ++i;
  }
}

}  // namespace svg_scan
