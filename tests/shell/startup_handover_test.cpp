#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include "core/icon_document.h"
#include "files/document_files.h"

namespace {

// Two real processes: a running editor (the probe) and the program itself started again.
class HandOverTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

  void SetUp() override {
    // The endpoint lives in the temporary folder, so parallel runs never meet.
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath("config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }

  void StartProbe(QProcess& probe, const QString& folder = QString()) {
    probe.setProcessEnvironment(env);
    if (!folder.isEmpty()) probe.setWorkingDirectory(folder);
    probe.start(QStringLiteral(GLYPH_PROBE), {});
    ASSERT_TRUE(probe.waitForStarted(10000));
    ASSERT_EQ(ReadLine(probe), QStringLiteral("ready"));
  }

  static QString ReadLine(QProcess& p) {
    while (!p.canReadLine()) {
      if (!p.waitForReadyRead(15000)) return QStringLiteral("<no line>");
    }
    return QString::fromLocal8Bit(p.readLine()).trimmed();
  }

  int RunSecondStart(const QStringList& args, const QString& folder = QString()) {
    QProcess second;
    second.setProcessEnvironment(env);
    if (!folder.isEmpty()) second.setWorkingDirectory(folder);
    second.start(QStringLiteral(GLYPH_PROGRAM), args);
    if (!second.waitForFinished(15000)) {
      second.kill();
      return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2;
  }

  QString MakeDocument(const char* name, int side = 16) {
    IconDocument doc;
    doc.InitDocument(side, side, true);
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    EXPECT_TRUE(SaveDocument(doc, path).Ok());
    return path;
  }
};

TEST_F(HandOverTest, SecondStartHandsItsFileToTheRunningEditorAndEnds) {
  QProcess probe;
  StartProbe(probe);
  const QString file = MakeDocument("handed over.lumx");
  EXPECT_EQ(RunSecondStart({}), 0);  // no file: only ends
  EXPECT_EQ(RunSecondStart({file}), 0);
  EXPECT_EQ(RunSecondStart({dir.filePath("missing.lumx")}), 0);
  // The start without a file sent nothing, so the first line is the document.
  EXPECT_EQ(ReadLine(probe), QStringLiteral("opened ") + file);
  const QString refused = ReadLine(probe);
  EXPECT_TRUE(refused.startsWith(QStringLiteral("refused "))) << refused.toStdString();
  probe.kill();
  probe.waitForFinished();
}

// The running editor and the second start stand in different folders, each holding its own
// doc.lumx: the second start's file is the one that opens.
TEST_F(HandOverTest, ARelativeNameMeansTheFileInTheSecondStartsFolder) {
  const QString first = MakeDocument("A/doc.lumx", 16);
  const QString second = MakeDocument("B/doc.lumx", 24);
  QProcess probe;
  StartProbe(probe, QFileInfo(first).path());
  EXPECT_EQ(RunSecondStart({QStringLiteral("doc.lumx")}, QFileInfo(second).path()), 0);
  EXPECT_EQ(ReadLine(probe), QStringLiteral("opened ") + second);
  EXPECT_EQ(RunSecondStart({QStringLiteral("../A/./doc.lumx")}, QFileInfo(second).path()), 0);
  EXPECT_EQ(ReadLine(probe), QStringLiteral("opened ") + first);
  probe.kill();
  probe.waitForFinished();
}

TEST_F(HandOverTest, AStartAfterACrashIsNotLockedOut) {
  {
    QProcess crashed;
    StartProbe(crashed);
    ::kill(static_cast<pid_t>(crashed.processId()), SIGKILL);  // leaves its endpoint behind
    crashed.waitForFinished();
  }
  QProcess probe;
  StartProbe(probe);  // becomes the running editor despite the stale endpoint
  const QString file = MakeDocument("after crash.lumx");
  EXPECT_EQ(RunSecondStart({file}), 0);
  EXPECT_EQ(ReadLine(probe), QStringLiteral("opened ") + file);
  probe.kill();
  probe.waitForFinished();
}

}  // namespace
