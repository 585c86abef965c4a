#include "exchange/consoleSender.h"

#include "shared/waitSeconds.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

consoleSender::consoleSender()
    : waitRoutine(waitSeconds)
{
}

void consoleSender::waitBetweenAttempts() const
{
    if (waitRoutine)
        waitRoutine(attemptWaitSeconds);
}

namespace {

// The text under a name of its own beside the file, then renamed over it: a
// reader never sees a half-written file. The file lives only as long as the
// band's work, so it is not forced to the disk: waiting for the disk took up
// to eight milliseconds a file, one after the other as the bands start.
bool replaceFile(const QString &path, const QByteArray &text)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(text) != text.size() || !file.flush())
        return false;
    file.close();
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

} // namespace

bool consoleSender::writeFileText(const QByteArray &text) const
{
    for (int attempt = 1; attempt <= fileAttempts; ++attempt) {
        if (!sendfile.isEmpty() && replaceFile(sendfile, text))
            return true;
        waitBetweenAttempts();
    }
    return false;
}

bool consoleSender::readFileText(QByteArray &text) const
{
    if (sendfile.isEmpty() || !QFileInfo::exists(sendfile))
        return false;
    for (int attempt = 1; attempt <= fileAttempts; ++attempt) {
        QFile file(sendfile);
        // Only a regular file is opened: a FIFO or a device in its place would block the reading for ever.
        if (QFileInfo(sendfile).isFile() && file.open(QIODevice::ReadOnly)) {
            text = file.readAll();
            const bool ok = file.error() == QFileDevice::NoError;
            file.close();
            if (ok)
                return true;
        }
        waitBetweenAttempts();
    }
    return false;
}

bool consoleSender::exportBeginParameter()
{
    const QByteArray text = jobText();
    return !text.isEmpty() && writeFileText(text);
}

bool consoleSender::importBeginParameter()
{
    QByteArray text;
    return readFileText(text) && readJobText(text);
}

bool consoleSender::exportCommitParameter()
{
    const QByteArray text = resultText();
    return !text.isEmpty() && writeFileText(text);
}

bool consoleSender::importCommitParameter()
{
    // A file that cannot be read leaves nothing of an earlier read behind either.
    clearResult();
    QByteArray text;
    return readFileText(text) && readResultText(text);
}
