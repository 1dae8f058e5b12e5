#include "single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>

#include <memory>

#ifdef _WIN32
#include <QCryptographicHash>
#else
#include <unistd.h>
#endif

namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kSendTimeoutMs = 2000;

QString UserId() {
#ifdef _WIN32
  const QByteArray user = qgetenv("USERDOMAIN") + '\\' + qgetenv("USERNAME");
  return QString::fromLatin1(QCryptographicHash::hash(user, QCryptographicHash::Sha1).toHex());
#else
  return QString::number(static_cast<qulonglong>(::getuid()));
#endif
}

}  // namespace

QString SingleInstance::DefaultName() {
  const QString name = QStringLiteral("GlyphsmithyTrial-mForm-") + UserId();
#ifdef _WIN32
  return name;
#else
  // The per-user runtime folder (mode 0700) keeps other users from planting an endpoint that
  // would receive our file names; Qt checks its owner and mode.
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return runtime.isEmpty() ? name : runtime + QLatin1Char('/') + name;
#endif
}

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), name_(name) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

bool SingleInstance::Listening() const { return server_ && server_->isListening(); }

SingleInstance::Role SingleInstance::Claim(const QString& commandText) {
  if (SendToRunningCopy(commandText)) return Role::Secondary;
  if (Listen()) return Role::Primary;
  // Another copy may have started between our attempt and now: ask once more before deciding
  // that the endpoint was left by a copy that crashed.
  if (SendToRunningCopy(commandText)) return Role::Secondary;
  QLocalServer::removeServer(name_);
  Listen();
  return Role::Primary;
}

bool SingleInstance::SendToRunningCopy(const QString& commandText) {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
  const QByteArray bytes = commandText.toUtf8().left(kMaxMessageBytes);
  if (!bytes.isEmpty()) {
    socket.write(bytes);
    socket.waitForBytesWritten(kSendTimeoutMs);
  }
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kSendTimeoutMs);
  return true;
}

bool SingleInstance::Listen() {
  if (!server_) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
  }
  return server_->listen(name_);
}

void SingleInstance::Accept() {
  struct Message {
    QByteArray bytes;
    bool refused = false;
    bool done = false;
  };
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    auto message = std::make_shared<Message>();
    auto refuse = [socket, message] {
      message->refused = true;
      message->bytes.clear();
      socket->abort();
    };
    auto collect = [socket, message, refuse] {
      if (message->refused) return;
      message->bytes.append(socket->read(kMaxMessageBytes + 1 - message->bytes.size()));
      if (message->bytes.size() > kMaxMessageBytes) refuse();
    };
    // A peer that never finishes its message is cut off.
    auto* timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, socket, refuse);
    connect(socket, &QLocalSocket::readyRead, socket, collect);
    auto finish = [this, socket, message, collect] {
      if (message->done) return;
      message->done = true;
      collect();
      socket->deleteLater();
      if (!message->refused) Deliver(message->bytes);
    };
    connect(socket, &QLocalSocket::disconnected, this, finish);
    timeout->start(kReadTimeoutMs);
    // The peer may have sent everything and gone before we got here.
    if (socket->state() != QLocalSocket::ConnectedState) finish();
  }
}

void SingleInstance::Deliver(const QByteArray& bytes) {
  if (bytes.isEmpty() || bytes.size() > kMaxMessageBytes) return;
  QStringDecoder decode(QStringDecoder::Utf8);
  const QString text = decode(bytes);
  // Broken encodings and control characters are no file name anyone typed.
  if (decode.hasError()) return;
  for (const QChar c : text) {
    if (c.unicode() < 0x20) return;
  }
  if (OnLinkExecute) {
    // Let the socket finish before the handler perhaps shows a message box.
    QTimer::singleShot(0, this, [this, text] {
      if (OnLinkExecute) OnLinkExecute(text);
    });
  }
}
