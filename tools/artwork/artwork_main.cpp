// Draws the program's pictures into resources/ and writes the window definitions and the
// resource list. Usage: glyph_artwork <resources folder>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

#include "artwork.h"
#include "draw_kit.h"

// The generator runs before the resources it writes exist, so registering them is a no-op here.
void InitControlResources() {}

namespace {

// "toolbar/New.png" -> "toolbar/New@2x.png": the name Qt and the controls look for on screens
// scaled above 100 %.
QString ScaledName(const QString& path, int scale) {
  if (scale == 1) return path;
  const int dot = static_cast<int>(path.lastIndexOf(QLatin1Char('.')));
  return path.left(dot) + QStringLiteral("@%1x").arg(scale) + path.mid(dot);
}

bool WriteAll(const QDir& root, const QList<Artwork>& pictures, int scale, QStringList& written) {
  for (const Artwork& a : pictures) {
    const QString name = ScaledName(a.Path, scale);
    const QString path = root.filePath(name);
    if (!root.mkpath(QFileInfo(path).path()) || !a.Image.save(path, "png")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return false;
    }
    written << name;
  }
  return true;
}

bool WriteQrc(const QDir& root, QStringList files) {
  files.sort();
  QFile qrc(root.filePath(QStringLiteral("resources.qrc")));
  if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QTextStream out(&qrc);
  out << "<!DOCTYPE RCC>\n<!-- Written by tools/artwork; lists every picture and window "
         "definition. -->\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n";
  for (const QString& f : files) out << "    <file>" << f << "</file>\n";
  out << "  </qresource>\n</RCC>\n";
  return out.status() == QTextStream::Ok;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: glyph_artwork <resources folder>\n");
    return 2;
  }
  const QDir root(QString::fromLocal8Bit(argv[1]));
  QStringList written;
  // Every picture twice: for 1x screens, and drawn again at 2x for scaled ones.
  for (const int scale : {1, 2}) {
    kit::SetScale(scale);
    const QList<QList<Artwork>> groups = {
        DrawSkins(),   DrawCommandPictures(), DrawToolPictures(),   DrawControlPictures(),
        DrawCursors(), DrawBalloons(),        DrawProgramPictures()};
    for (const QList<Artwork>& group : groups) {
      if (!WriteAll(root, group, scale, written)) return 1;
    }
  }
  kit::SetScale(1);
  if (!WriteForms(root)) {
    std::fprintf(stderr, "cannot write the window definitions\n");
    return 1;
  }
  for (const char* f : {"forms/mform.json", "forms/frmpage.json", "forms/frmprompt.json",
                        "forms/formicon.json", "forms/frmgif.json"}) {
    written << QLatin1String(f);
  }
  if (!WriteQrc(root, written)) return 1;
  std::printf("%lld files written to %s\n", static_cast<long long>(written.size()),
              qPrintable(root.absolutePath()));
  return 0;
}
