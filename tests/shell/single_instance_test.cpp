/*
 * Tests for SingleInstance, which lets the first copy started under an endpoint name claim it and
 * receive command lines from the copies started after it. The fixture's `first` claims a name
 * inside a temporary folder as the primary and appends every text passed to its OnLinkExecute
 * callback to `received`. Later copies with the same name claim as secondaries and hand over their
 * command line. SendRaw writes bytes straight to the endpoint, so the tests can check what the
 * primary accepts. Separate tests cover a socket file left with no listener and the default
 * per-user name.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "shell/single_instance.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // Members start in declaration order, so `dir` exists before `name` is built from it, and `name`
  // is ready before `first` is constructed with it.
  QString name = dir.filePath("endpoint");
  SingleInstance first{name};
  QStringList received;

  void SetUp() override {
    // Every test starts with `first` already listening, so any later Claim on the same name finds
    // a running copy.
    ASSERT_EQ(first.Claim(QString()), SingleInstance::Role::Primary);
    first.OnLinkExecute = [this](const QString& text) { received << text; };
  }

  // Each call uses its own connection and returns once the bytes are written, not once they are
  // read, so tests follow it with WaitForMessages.
  void SendRaw(const QByteArray& bytes) {
    QLocalSocket socket;
    socket.connectToServer(name);
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write(bytes);
    socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
  }

  // Waits for the running copy to take the next message; bounded so a lost one fails.
  bool WaitForMessages(qsizetype count) {
    // qWaitFor keeps the event loop running, which is what lets the primary accept and read
    // connections; it returns false after 5 seconds.
    return QTest::qWaitFor([&] { return received.size() >= count; }, 5000);
  }
};

TEST_F(SingleInstanceTest, SecondStartHandsItsCommandLineOver) {
  SingleInstance second(name);
  // The quotes are part of the text and must arrive unchanged, as one message.
  EXPECT_EQ(second.Claim(QStringLiteral("\"/tmp/a b.lumx\"")), SingleInstance::Role::Secondary);
  EXPECT_FALSE(second.Listening());
  ASSERT_TRUE(WaitForMessages(1));
  EXPECT_EQ(received, QStringList{QStringLiteral("\"/tmp/a b.lumx\"")});
  // Without a command line a second start only ends.
  SingleInstance third(name);
  // The count of 2 after the raw message shows that this empty claim sent nothing.
  EXPECT_EQ(third.Claim(QString()), SingleInstance::Role::Secondary);
  SendRaw("\"/tmp/next.lumx\"");
  ASSERT_TRUE(WaitForMessages(2));
  EXPECT_EQ(received.last(), QStringLiteral("\"/tmp/next.lumx\""));
  EXPECT_EQ(received.size(), 2);
}

TEST_F(SingleInstanceTest, UntrustedMessagesAreDropped) {
  // Each bad message goes on its own connection, and none of them may reach `received`.
  SendRaw(QByteArray(SingleInstance::kMaxMessageBytes + 100, 'a'));  // too long
  SendRaw(QByteArray("\"/tmp/x\0y\"", 10));                         // control character
  SendRaw(QByteArray("\"\xff\xfe.lumx\""));                         // not UTF-8
  SendRaw("\"/tmp/after.lumx\"");
  ASSERT_TRUE(WaitForMessages(1));
  // Extra event rounds give a rejected message the chance to arrive late and fail the exact
  // comparison below.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();  // any late delivery
  EXPECT_EQ(received, QStringList{QStringLiteral("\"/tmp/after.lumx\"")});
  // A message of exactly the limit still counts.
  const QByteArray longest = "\"" + QByteArray(SingleInstance::kMaxMessageBytes - 2, 'p') + "\"";
  SendRaw(longest);
  ASSERT_TRUE(WaitForMessages(2));
  EXPECT_EQ(received.last().size(), SingleInstance::kMaxMessageBytes);
}

TEST(SingleInstanceStale, EndpointLeftByACrashedCopyIsReplaced) {
  QTemporaryDir dir;
  const QString name = dir.filePath("stale");
  // A socket file nobody listens on, as a killed copy leaves it.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const QByteArray path = name.toLocal8Bit();
  // `addr` is zero-filled, so copying at most sizeof sun_path - 1 bytes leaves the path
  // zero-terminated.
  ASSERT_LT(static_cast<size_t>(path.size()), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
  ASSERT_TRUE(QFile::exists(name));

  SingleInstance next(name);
  // Claim has to treat a socket file with no listener as free and take the endpoint over.
  EXPECT_EQ(next.Claim(QStringLiteral("\"/tmp/file.lumx\"")), SingleInstance::Role::Primary);
  EXPECT_TRUE(next.Listening());
  // A later copy becoming secondary shows that the replaced endpoint really listens.
  SingleInstance after(name);
  EXPECT_EQ(after.Claim(QString()), SingleInstance::Role::Secondary);
}

TEST(SingleInstanceName, PerUserFromTheLinkNames) {
  const QFileInfo name(SingleInstance::DefaultName());
  EXPECT_EQ(name.fileName(), QStringLiteral("GlyphsmithyTrial-mForm-") + QString::number(::getuid()));
  // In the user's own runtime folder, which nobody else may enter.
  EXPECT_EQ(name.dir().path(), QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
  // None of the group or other read and write bits may be set on the folder.
  EXPECT_EQ(QFileInfo(name.dir().path()).permissions() & (QFile::ReadOther | QFile::WriteOther |
                                                           QFile::ReadGroup | QFile::WriteGroup),
            QFile::Permissions());
}

}  // namespace
