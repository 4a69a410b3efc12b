#include "SourceFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>

#include "ZarnError.h"
#include "common/FileIo.h"

namespace {

constexpr qsizetype kChunk = 64 * 1024;

ZarnError CannotOpen(const QString& name) {
  return ZarnError(QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(name));
}

bool IsRegular(const struct stat& info) { return S_ISREG(info.st_mode); }

// The bytes before the first zero byte, at most limit of them; false on a
// read error.
bool ReadUpToZero(int fd, qsizetype limit, QByteArray& bytes) {
  for (;;) {
    const qsizetype start = bytes.size();
    const qsizetype want = std::min(kChunk, limit - start);
    if (want <= 0) return true;
    bytes.resize(start + want);
    const ssize_t got = common::ReadSome(fd, bytes.data() + start, static_cast<std::size_t>(want));
    if (got < 0) return false;
    bytes.truncate(start + got);
    const qsizetype zero = bytes.indexOf('\0', start);
    if (zero >= 0) {
      bytes.truncate(zero);
      return true;
    }
    if (got == 0) return true;
  }
}

QString PaneLineBreaks(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// Honours the read-only marking even for root, who may write anything.
bool Writable(const QByteArray& local, const struct stat& info) {
  return (info.st_mode & 0222) != 0 && access(local.constData(), W_OK) == 0;
}

// Only a regular file is replaced: a FIFO or a device would block the
// write or be swapped for a plain file. target: the file's status, where
// it exists.
bool MayReplace(const QString& name, const struct stat* target) {
  if (target != nullptr && (!IsRegular(*target) || !Writable(QFile::encodeName(name), *target))) {
    return false;
  }
  const QByteArray folder = QFile::encodeName(QFileInfo(name).absolutePath());
  struct stat info {};
  return stat(folder.constData(), &info) == 0 && Writable(folder, info);
}

void KeepOwnerAndMode(const struct stat& target, QSaveFile& file) {
  // Only root may give a file away, so a plain user's refusal is expected.
  (void)!fchown(file.handle(), target.st_uid, target.st_gid);
  fchmod(file.handle(), target.st_mode & 07777);
}

}  // namespace

QString TextTooLongMessage() { return QStringLiteral("Text überschreitet Memo-Kapazität"); }

SourceText ReadSourceFile(const QString& name, qsizetype maxBytes) {
  if (name.isEmpty()) throw CannotOpen(name);
  const common::UniqueFd file = common::OpenRegularFile(QFile::encodeName(name).constData());
  if (!file) throw CannotOpen(name);

  QByteArray bytes;
  if (!ReadUpToZero(file.Get(), maxBytes + 1, bytes)) throw CannotOpen(name);
  if (bytes.size() > maxBytes) throw ZarnError(TextTooLongMessage());

  const DecodedText decoded = DecodeText(bytes);
  return {PaneLineBreaks(decoded.text), decoded.encoding};
}

void WriteSourceFile(const QString& name, const QString& text, TextEncoding encoding) {
  const QString cannotCreate = QStringLiteral("Datei %1 kann nicht erstellt werden").arg(name);
  struct stat target {};
  const bool exists = !name.isEmpty() && stat(QFile::encodeName(name).constData(), &target) == 0;
  QSaveFile file(name);
  if (name.isEmpty() || !MayReplace(name, exists ? &target : nullptr) ||
      !file.open(QIODevice::WriteOnly)) {
    throw ZarnError(cannotCreate);
  }
  if (exists) KeepOwnerAndMode(target, file);
  const QByteArray bytes = EncodeText(text, encoding);
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    throw ZarnError(QStringLiteral("Stream-Write-Fehler"));
  }
}
