/*
 * Tests the startup splash and the Help menu links. The splash test stops the splash's timer and
 * drives its ticks by hand, checking that a click is ignored before the hand-over, that Finished
 * fires once on the hundred-and-first tick, and that the size stays fixed when Help > About shows
 * it again. The HelpLinks fixture gives each link two candidate folders in a temporary directory,
 * the first never created. It also replaces the URL opener and the error display with recorders,
 * so the tests can check which installed file each item opens and which message appears when
 * nothing is found. One test uses shell scripts as the desktop opener to check how the opener's
 * exit status is reported.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "shell/frm_welcome.h"
#include "shell/help_links.h"

namespace {

TEST(FrmWelcome, HandsOverAfterTheHundredthTickAndAClickThenHidesIt) {
  FrmWelcome splash;
  int finished = 0;
  splash.Finished = [&] { ++finished; };
  splash.Start();
  // Stopping the timer right after Start keeps real time from adding ticks, so the tick counts
  // below are exact.
  splash.Timer1().stop();  // the test drives the ticks
  EXPECT_EQ(splash.size(), QSize(500, 350));
  EXPECT_TRUE(splash.isVisible());
  QTest::mouseClick(&splash, Qt::LeftButton);
  EXPECT_TRUE(splash.isVisible());  // too early for a click
  // A hundred ticks are not enough; the next one hands over and hides the splash, and ticks after
  // that do not call Finished again.
  for (int i = 0; i < 100; ++i) splash.Tick();
  EXPECT_EQ(finished, 0);
  splash.Tick();
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(splash.isVisible());
  splash.Tick();
  EXPECT_EQ(finished, 1);  // only once

  // Help > About shows it again; now a click hides it.
  HelpLinks::ShowAbout(splash);
  EXPECT_TRUE(splash.isVisible());
  // The resize to 100 x 100 does not take; the splash keeps 500 x 350.
  splash.resize(100, 100);
  EXPECT_EQ(splash.size(), QSize(500, 350));
  QTest::mouseClick(&splash, Qt::LeftButton);
  EXPECT_FALSE(splash.isVisible());
  EXPECT_EQ(finished, 1);
}

class HelpLinksTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  HelpLinks links;
  QList<QUrl> opened;
  QStringList errors;

  void SetUp() override {
    // Only the second folder of each list can ever hold files, so a hit proves the lookup moves
    // past a missing first candidate.
    links.SampleFolders = {dir.filePath("missing/samples"), dir.filePath("share/samples")};
    links.GuideFolders = {dir.filePath("missing/guide"), dir.filePath("share/guide")};
    // The second argument is ignored; the URL is recorded instead of opened.
    links.OpenUrl = [this](const QUrl& url, auto) { opened << url; };
    links.ShowError = [this](const QString& text) { errors << text; };
  }

  // An empty file is enough for the lookups below, which only need it to exist.
  void Touch(const QString& relative) {
    const QString path = dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
};

TEST_F(HelpLinksTest, ItemsOpenTheInstalledSamplesAndGuidePages) {
  Touch("share/samples/a.lumx");
  Touch("share/guide/index.html");
  Touch("share/guide/samples.html");
  EXPECT_TRUE(links.OpenSamples());
  EXPECT_TRUE(links.OpenGuidePage(HelpLinks::Page::Website));
  EXPECT_TRUE(links.OpenGuidePage(HelpLinks::Page::DownloadSamples));
  EXPECT_TRUE(links.OpenGuidePage(HelpLinks::Page::GetIcons));
  ASSERT_EQ(opened.size(), 4);
  // The samples item opens the folder itself, with a trailing slash, while DownloadSamples and
  // GetIcons both open samples.html, the latter with the more-icons fragment.
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(dir.filePath("share/samples") + "/"));
  EXPECT_EQ(opened[1], QUrl::fromLocalFile(dir.filePath("share/guide/index.html")));
  EXPECT_EQ(opened[2], QUrl::fromLocalFile(dir.filePath("share/guide/samples.html")));
  EXPECT_EQ(opened[3].toLocalFile(), dir.filePath("share/guide/samples.html"));
  EXPECT_EQ(opened[3].fragment(), QStringLiteral("more-icons"));
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(HelpLinksTest, NothingInstalledOrNoHandlerIsReported) {
  EXPECT_FALSE(links.OpenSamples());
  EXPECT_FALSE(links.OpenGuidePage(HelpLinks::Page::Website));
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(errors, (QStringList{"The folder of sample documents was not found.",
                                 "The user guide was not found."}));
}

// Where no program opens local files, the desktop's opener starts and fails with a status of
// its own; that failure is reported with the path, so the user can open it by hand.
TEST_F(HelpLinksTest, AnOpenerThatFindsNoProgramIsReportedWithThePath) {
  Touch("share/samples/a.lumx");
  Touch("share/guide/index.html");
  const QString samples = dir.filePath("share/samples") + "/";
  const QString log = dir.filePath("opened.txt");
  // Each script appends its first argument to the log and exits with the given status: 0 stands
  // for an opener that found a program, 3 for one that found none.
  auto opener = [&](const char* name, int status) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\nexit %2\n")
                     .arg(log)
                     .arg(status)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  };
  // With OpenUrl cleared, the links start Opener as a real process.
  links.OpenUrl = nullptr;  // the real hand-over
  const struct {
    const char* name;
    QString opener;
    bool reported;
  } rows[] = {
      {"opener finds a program", opener("found.sh", 0), false},
      {"opener finds none", opener("none.sh", 3), true},
      {"no opener installed", dir.filePath("no-such-opener"), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    errors.clear();
    QFile::remove(log);
    links.Opener = row.opener;
    // OpenSamples returns true in every row, because the opener's failure is only reported later,
    // which is why the checks below wait.
    EXPECT_TRUE(links.OpenSamples());
    if (row.reported) {
      QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 5000);
      EXPECT_EQ(errors[0], HelpLinks::NoProgramMessage(QUrl::fromLocalFile(samples)));
      EXPECT_TRUE(errors[0].contains(QDir::toNativeSeparators(samples)));
    } else {
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log), 5000);
      // The log can appear before the script has exited, so the short wait lets its exit status
      // arrive before errors are checked.
      QTest::qWait(100);  // the opener's exit is in
      EXPECT_TRUE(errors.isEmpty());
      QFile given(log);
      ASSERT_TRUE(given.open(QIODevice::ReadOnly));
      EXPECT_EQ(given.readAll().trimmed(), samples.toUtf8());  // the folder itself
    }
  }
}

TEST(HelpLinksDefaults, TheSourceTreeShipsWhatTheLinksName) {
  HelpLinks links;  // a build that was never installed finds the source tree's folders
  EXPECT_FALSE(links.SamplesFolder().isEmpty());
  for (auto page : {HelpLinks::Page::Website, HelpLinks::Page::DownloadSamples,
                    HelpLinks::Page::GetIcons}) {
    EXPECT_TRUE(links.GuidePage(page).isLocalFile());
  }
}

}  // namespace
