// The command line starts only what its commands need: no GUI platform and no display.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the built command line with a platform plugin that does not exist and no display, so any
// command that still started the GUI side of Qt would abort.
int RunWithoutPlatform(const QStringList& args, const QString& cwd, QByteArray* err) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(cwd);
  p.start(QStringLiteral(GLYPH_CLI_PATH), args);
  p.waitForFinished(60000);
  *err = p.readAllStandardError();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(CliStartup, EveryKindOfCommandRunsWithoutAGuiPlatform) {
  QTemporaryDir dir;
  const QStringList commands[] = {
      {"new", "64", "48", "a.lumx"},
      {"apply", "a.lumx", "b.lumx", "filled-ellipse=4,4,60,44", "crystal", "ios", "mac", "vista",
       "irradiation", "reflection", "drop-shadow", "blur", "hue=30"},
      {"info", "b.lumx"},
      {"export", "b.lumx", "b.ico"},
      {"export", "b.lumx", "b.icns"},
      {"export", "b.lumx", "b.gif"},
      {"export", "b.ico", "c.png"},
      {"export-set", "b.lumx", "set"},
  };
  for (const QStringList& args : commands) {
    QByteArray err;
    EXPECT_EQ(RunWithoutPlatform(args, dir.path(), &err), 0) << args.join(' ').toStdString();
    EXPECT_TRUE(err.isEmpty()) << args.join(' ').toStdString() << ": " << err.constData();
  }
}

// The resolution a picture records is part of its bytes; it must not depend on which part of Qt
// the command line starts.
TEST(CliStartup, PicturesRecordNinetySixDpi) {
  QTemporaryDir dir;
  QByteArray err;
  ASSERT_EQ(RunWithoutPlatform({"new", "20", "20", "a.lumx"}, dir.path(), &err), 0);
  for (const char* name : {"a.png", "a.jpg", "a.bmp"}) {
    ASSERT_EQ(RunWithoutPlatform({"export", "a.lumx", name}, dir.path(), &err), 0) << name;
    const QImage written(dir.filePath(QString::fromLatin1(name)));
    ASSERT_FALSE(written.isNull()) << name;
    // JPEG stores whole dots per inch, which Qt reads back as 3779 dots per metre.
    EXPECT_EQ(qRound(written.dotsPerMeterX() * 0.0254), 96) << name;
    EXPECT_EQ(qRound(written.dotsPerMeterY() * 0.0254), 96) << name;
  }
}

// Opening a picture starts the one image reader its first bytes name: the others are never
// loaded (the dynamic loader's own log tells which image plugins a run initialised).
TEST(CliStartup, OpeningAPictureLoadsOnlyItsOwnReader) {
  QTemporaryDir dir;
  QByteArray err;
  ASSERT_EQ(RunWithoutPlatform({"new", "20", "20", "a.lumx"}, dir.path(), &err), 0);
  for (const char* name : {"a.png", "a.jpg", "a.gif"}) {
    ASSERT_EQ(RunWithoutPlatform({"export", "a.lumx", name}, dir.path(), &err), 0) << name;
  }
  const struct {
    const char* file;
    QStringList plugins;
  } rows[] = {{"a.png", {}}, {"a.jpg", {"libqjpeg"}}, {"a.gif", {"libqgif"}}};
  for (const auto& row : rows) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral(GLYPH_CLI_PATH), {"info", row.file});
    p.waitForFinished(60000);
    ASSERT_EQ(p.exitCode(), 0) << row.file;
    QStringList loaded;
    for (const QByteArray& line : p.readAllStandardError().split('\n')) {
      const qsizetype at = line.indexOf("calling init: ");
      if (at < 0 || !line.contains("/imageformats/")) continue;
      loaded << QString::fromLatin1(line.mid(line.lastIndexOf('/') + 1)).section('.', 0, 0);
    }
    EXPECT_EQ(loaded, row.plugins) << row.file;
  }
}

}  // namespace
